/*
 * Opens a shared library, looks up its entry points by name once, and afterwards calls them
 * through the stored pointers. The library is named by a path or found through a class entry in a
 * registry file. Documents come in two steps, the class factory first and the object from it. The
 * object holding the non-null handle is the one that may close the library.
 */
#include "host/component/component_library.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/component/registration.h"
#include "platform/component/registry_file.h"

namespace lumara::host {

namespace {

// Nothing checks Fn against the real function, so the caller must name the type that belongs to
// the export.
template <typename Fn>
Fn resolve(void* handle, const char* name, const std::string& path) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    throw ComponentError("component library " + path + " does not export " + name);
  }
  return reinterpret_cast<Fn>(symbol);
}

std::string hresult_text(pc::HResult hr) {
  // "0x", eight digits and the ending null need 11 bytes. The unsigned cast prints a negative code
  // as its bit pattern: -1 gives 0xFFFFFFFF.
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(hr));
  return buf;
}

}  // namespace

ComponentLibrary::ComponentLibrary(const std::string& path) : path_(path) {
  // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL keeps
  // the library's symbols out of the lookups of libraries loaded later.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    throw ComponentError("cannot load component library " + path + ": " + (why ? why : "?"));
  }
  // The destructor does not run when a constructor throws, so the handle has to be closed here.
  try {
    get_class_object_ = resolve<pc::DllGetClassObjectFn>(handle_, "DllGetClassObject", path);
    can_unload_ = resolve<pc::DllCanUnloadNowFn>(handle_, "DllCanUnloadNow", path);
    register_ = resolve<pc::DllRegisterServerFn>(handle_, "DllRegisterServer", path);
    unregister_ = resolve<pc::DllUnregisterServerFn>(handle_, "DllUnregisterServer", path);
    // Looked up without resolve() because this export is optional: a library lacking it still
    // loads, and only version_block() raises.
    version_block_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, kVersionBlockEntryPoint));
  } catch (...) {
    dlclose(handle_);
    throw;
  }
}

ComponentLibrary ComponentLibrary::registered(const std::string& registry_path) {
  std::string registry = registry_path.empty() ? pc::default_registry_path() : registry_path;
  std::string server;
  try {
    server = pc::registered_server_path(registry, kClassId);
  } catch (const pc::RegistryError& e) {
    throw ComponentError(e.what());
  }
  if (server.empty()) {
    throw ComponentError("class " + pc::to_string(kClassId) + " is not registered in " + registry);
  }
  return ComponentLibrary(server);
}

// Emptying the source's handle keeps its destructor from closing the library that the new object
// now uses.
ComponentLibrary::ComponentLibrary(ComponentLibrary&& o) noexcept
    : path_(std::move(o.path_)),
      handle_(std::exchange(o.handle_, nullptr)),
      get_class_object_(o.get_class_object_),
      can_unload_(o.can_unload_),
      register_(o.register_),
      unregister_(o.unregister_),
      version_block_(o.version_block_) {}

ComponentLibrary::~ComponentLibrary() {
  if (handle_ != nullptr && can_unload_() == pc::kOk) {
    dlclose(handle_);
  }
}

pc::VersionBlock ComponentLibrary::version_block() const {
  if (version_block_ == nullptr) {
    throw ComponentError("component library " + path_ + " carries no version block");
  }
  try {
    return pc::parse_version_block(version_block_());
  } catch (const std::runtime_error& e) {
    throw ComponentError(e.what());
  }
}

ComPtr<pc::IClassFactory> ComponentLibrary::class_factory() const {
  ComPtr<pc::IClassFactory> factory;
  pc::HResult hr = get_class_object(kClassId, pc::IClassFactory::iid, factory.out());
  // A success code with an empty pointer counts as a failure too, so callers can use the result
  // without a test.
  if (!pc::succeeded(hr) || !factory) {
    throw ComponentError("no class factory for tessaly: " + hresult_text(hr));
  }
  return factory;
}

ComPtr<IDocumentObject> ComponentLibrary::create_document() const {
  ComPtr<IDocumentObject> document;
  pc::HResult hr = class_factory()->create_instance(nullptr, IDocumentObject::iid, document.out());
  if (!pc::succeeded(hr) || !document) {
    throw ComponentError("cannot create a document: " + hresult_text(hr));
  }
  return document;
}

}  // namespace lumara::host
