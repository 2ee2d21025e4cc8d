/*
 * Answers a host's requests to the module: it hands out a factory for the one class served, tells
 * whether the module may unload, writes or removes the registration and describes the version.
 * Registering and unregistering share one description, and a standard exception from either is
 * logged and returned as a result code.
 */
#include "lumara/shell/component_server.h"

#include <spdlog/spdlog.h>

#include "lumara/shell/tessaly_object.h"
#include "lumara/shell/tessaly_type_library.h"
#include "platform/component/class_factory.h"
#include "platform/component/module_lifetime.h"

namespace lumara {

namespace {

// The cast goes through ITessaly to name one path to IUnknown; a direct cast would be ambiguous
// for an object that inherits it through several interfaces.
pc::IUnknown* new_document_object() {
  return static_cast<pc::IUnknown*>(static_cast<ITessaly*>(create_tessaly_object()));
}

}  // namespace

pc::HResult get_class_object(const pc::Guid* clsid, const pc::Guid* iid, void** out) {
  if (out == nullptr || clsid == nullptr || iid == nullptr) {
    return pc::kPointer;
  }
  *out = nullptr;
  // The out pointer is already null here, so a refused class leaves the caller no stale value.
  if (*clsid != kClassId) {
    return pc::kClassNotAvailable;
  }
  auto* factory = new pc::ClassFactory(&new_document_object);
  // A successful query gives the caller its own reference. The release then drops the one held
  // since construction, so a factory that lacks the requested interface is not leaked.
  pc::HResult hr = factory->query_interface(*iid, out);
  factory->release();
  return hr;
}

pc::HResult can_unload_now() {
  return pc::module_can_unload() ? pc::kOk : pc::kFalse;
}

pc::ServerRegistration tessaly_registration(const std::string& server_path) {
  pc::ServerRegistration r;
  // Only the address is stored, so the type library must outlive the registration.
  r.library = &tessaly_type_library();
  r.server_path = server_path;
  r.threading_model = "Apartment";
  r.misc_status = kTessalyMiscStatus;
  return r;
}

pc::HResult register_tessaly(const std::string& registry_path, const std::string& server_path) {
  try {
    pc::register_server(registry_path, tessaly_registration(server_path));
    return pc::kOk;
  } catch (const std::exception& e) {
    spdlog::error("registration failed: {}", e.what());
    return pc::kSelfRegError;
  }
}

pc::HResult unregister_tessaly(const std::string& registry_path, const std::string& server_path) {
  try {
    pc::unregister_server(registry_path, tessaly_registration(server_path));
    return pc::kOk;
  } catch (const std::exception& e) {
    spdlog::error("unregistration failed: {}", e.what());
    return pc::kSelfRegError;
  }
}

const pc::VersionBlock& tessaly_version_block() {
  static const pc::VersionBlock block{"1.00.0008", "1.00.0008", {1, 0, 0, 8},   {1, 0, 0, 8},
                                      "Lumara",    "lumara",    "liblumara.so", 0x0409,
                                      1200,        true};
  return block;
}

const char* tessaly_version_block_json() {
  // Static because the returned pointer points into this string; a local one would be gone on
  // return.
  static const std::string text = pc::version_block_json(tessaly_version_block());
  return text.c_str();
}

}  // namespace lumara
