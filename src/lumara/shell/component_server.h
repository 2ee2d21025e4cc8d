#pragma once
// What the component's exported entry points do, kept apart from the exports so that tests can
// call it directly.

#include <string>

#include "platform/component/registration.h"
#include "platform/component/unknown.h"
#include "platform/component/version_block.h"

namespace lumara {

namespace pc = platform::component;

// The class factory for kClassId; another class is kClassNotAvailable.
pc::HResult get_class_object(const pc::Guid* clsid, const pc::Guid* iid, void** out);
// kFalse while an object or a server lock of this module lives, kOk otherwise.
pc::HResult can_unload_now();

// The registration of the class tessaly served by the library at server_path.
pc::ServerRegistration tessaly_registration(const std::string& server_path);
// Write or remove that registration in the registry file; kSelfRegError on failure.
pc::HResult register_tessaly(const std::string& registry_path, const std::string& server_path);
pc::HResult unregister_tessaly(const std::string& registry_path, const std::string& server_path);

constexpr uint32_t kTessalyMiscStatus = 0x20191;

const pc::VersionBlock& tessaly_version_block();
// The block as JSON text, kept for the life of the module.
const char* tessaly_version_block_json();

}  // namespace lumara
