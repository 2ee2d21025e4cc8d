// The component's exported entry points, with C linkage. Each only wraps component_server.

#include <dlfcn.h>

#include <string>

#include "lumara/shell/component_server.h"
#include "platform/component/registry_file.h"

#define LUMARA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

namespace pc = platform::component;

// The path of this library file, found from the address of one of its own functions.
std::string own_library_path() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&own_library_path), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  return info.dli_fname;
}

}  // namespace

// The version block, also readable from the file without loading it (section .lumara_version).
__attribute__((used, section(".lumara_version"))) static const char kVersionSection[] =
    "FileVersion=1.00.0008\nProductVersion=1.00.0008\nProductName=Lumara\nInternalName=lumara\n"
    "OriginalFilename=liblumara.so\nTranslation=0409 04B0\nOLESelfRegister=\n";

LUMARA_EXPORT pc::HResult DllGetClassObject(const pc::Guid* clsid, const pc::Guid* iid,
                                            void** out) {
  return lumara::get_class_object(clsid, iid, out);
}

LUMARA_EXPORT pc::HResult DllCanUnloadNow() {
  return lumara::can_unload_now();
}

LUMARA_EXPORT pc::HResult DllRegisterServer() {
  std::string path = own_library_path();
  if (path.empty()) {
    return pc::kSelfRegError;
  }
  return lumara::register_tessaly(pc::default_registry_path(), path);
}

LUMARA_EXPORT pc::HResult DllUnregisterServer() {
  std::string path = own_library_path();
  if (path.empty()) {
    return pc::kSelfRegError;
  }
  return lumara::unregister_tessaly(pc::default_registry_path(), path);
}

LUMARA_EXPORT const char* lumara_version_block() {
  return lumara::tessaly_version_block_json();
}
