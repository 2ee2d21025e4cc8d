#pragma once
// Loads the component library and makes documents through its class factory, the only way a
// host creates a document.

#include <stdexcept>
#include <string>
#include <utility>

#include "lumara/shell/tessaly_interface.h"
#include "platform/component/unknown.h"
#include "platform/component/version_block.h"

namespace lumara::host {

namespace pc = platform::component;

// Holds one reference to an interface and releases it when it goes.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller already owns.
  static ComPtr adopt(T* p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }
  ComPtr(const ComPtr& o) : p_(o.p_) {
    if (p_) {
      p_->add_ref();
    }
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ComPtr() { reset(); }

  void reset() {
    if (p_) {
      std::exchange(p_, nullptr)->release();
    }
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For calls that hand out a reference through void**: the old one is released first.
  void** out() {
    reset();
    return reinterpret_cast<void**>(&p_);
  }

  // Another interface of the same object; empty when the object does not have it.
  template <typename U>
  ComPtr<U> as() const {
    ComPtr<U> u;
    if (p_) {
      p_->query_interface(U::iid, u.out());
    }
    return u;
  }

 private:
  T* p_ = nullptr;
};

struct ComponentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ComponentLibrary {
 public:
  // Loads the library at path and resolves its four entry points; raises ComponentError.
  explicit ComponentLibrary(const std::string& path);
  // Loads the library registered for the class tessaly in the registry file (default: the
  // user's registry, see platform/component/registry_file.h); raises ComponentError.
  static ComponentLibrary registered(const std::string& registry_path = {});

  ComponentLibrary(ComponentLibrary&& o) noexcept;
  ComponentLibrary& operator=(ComponentLibrary&&) = delete;
  ComponentLibrary(const ComponentLibrary&) = delete;
  ComponentLibrary& operator=(const ComponentLibrary&) = delete;
  // Unloads the library only when it says it can be unloaded (no object or lock alive);
  // otherwise it stays loaded, since live objects run its code.
  ~ComponentLibrary();

  const std::string& path() const { return path_; }

  pc::HResult register_server() const { return register_(); }
  pc::HResult unregister_server() const { return unregister_(); }
  pc::HResult can_unload_now() const { return can_unload_(); }
  pc::HResult get_class_object(const pc::Guid& clsid, const pc::Guid& iid, void** out) const {
    return get_class_object_(&clsid, &iid, out);
  }
  // The library's version block; raises ComponentError when it has none.
  pc::VersionBlock version_block() const;

  // The class factory of tessaly; raises ComponentError on failure.
  ComPtr<pc::IClassFactory> class_factory() const;
  // A new document: the factory's create_instance for IDocumentObject. Give it a site, show
  // it, and set_site(nullptr) before the last release. Raises ComponentError on failure.
  ComPtr<IDocumentObject> create_document() const;

 private:
  std::string path_;
  void* handle_ = nullptr;
  pc::DllGetClassObjectFn get_class_object_ = nullptr;
  pc::DllCanUnloadNowFn can_unload_ = nullptr;
  pc::DllRegisterServerFn register_ = nullptr;
  pc::DllUnregisterServerFn unregister_ = nullptr;
  const char* (*version_block_)() = nullptr;
};

// The name of the exported function that returns the version block as JSON text.
constexpr const char* kVersionBlockEntryPoint = "lumara_version_block";

}  // namespace lumara::host
