#pragma once
// Self-registration of an in-process server with a type library: the standard keys for its
// class, its type library and its interfaces.

#include <string>

#include "platform/component/registry_file.h"
#include "platform/component/type_library.h"

namespace platform::component {

struct ServerRegistration {
  const TypeLibraryDescription* library = nullptr;
  std::string server_path;  // the library file that serves the classes
  std::string threading_model = "Apartment";
  uint32_t misc_status = 0;
};

// Every key the registration writes, with its values.
RegistryKeys registration_keys(const ServerRegistration& server);

// Adds the keys to the registry file (values of other keys stay as they are).
void register_server(const std::string& registry_path, const ServerRegistration& server);
// Removes exactly the keys the registration writes; everything else in the file stays.
void unregister_server(const std::string& registry_path, const ServerRegistration& server);

// The InprocServer32 path registered for a class, or empty.
std::string registered_server_path(const std::string& registry_path, const Guid& clsid);

}  // namespace platform::component
