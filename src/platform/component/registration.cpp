/*
 * Builds the registry entries that describe an in-process server and merges them into, or takes
 * them out of, a registry file. registration_keys derives the entries from the type library
 * description alone, without touching the file. Registering and unregistering both start from that
 * result, so they agree on the key names as long as the ids and version stay the same. Each then
 * reads the whole file, changes the map and writes it back.
 */
#include "platform/component/registration.h"

#include <filesystem>

namespace platform::component {

namespace {

// The standard proxy of automation-compatible interfaces, which marshals them by their type
// library.
constexpr const char* kAutomationProxy = "{00020424-0000-0000-C000-000000000046}";

}  // namespace

RegistryKeys registration_keys(const ServerRegistration& server) {
  // server.library must be set before the call; it is null by default and is dereferenced here.
  const TypeLibraryDescription& lib = *server.library;
  const std::string libid = to_string(lib.libid);
  const std::string version = lib.version_text();
  RegistryKeys keys;

  for (const ClassDescription& cls : lib.classes) {
    const std::string key = "CLSID\\" + to_string(cls.clsid);
    keys[key] = {{kDefaultValue, lib.name + "." + cls.name}};
    keys[key + "\\InprocServer32"] = {{kDefaultValue, server.server_path},
                                      {"ThreadingModel", server.threading_model}};
    keys[key + "\\TypeLib"] = {{kDefaultValue, libid}};
    keys[key + "\\Version"] = {{kDefaultValue, version}};
    keys[key + "\\MiscStatus"] = {{kDefaultValue, std::to_string(server.misc_status)}};
  }

  // The version is part of the path, as in "TypeLib\{...}\1.0", so two versions of one library
  // have separate keys.
  const std::string lib_key = "TypeLib\\" + libid + "\\" + version;
  keys[lib_key] = {{kDefaultValue, lib.name}};
  // The library is described in code inside the server itself, so the server file is also
  // the type library's file. It is registered for the neutral locale 0.
  keys[lib_key + "\\0\\win32"] = {{kDefaultValue, server.server_path}};
  keys[lib_key + "\\FLAGS"] = {{kDefaultValue, "0"}};
  keys[lib_key + "\\HELPDIR"] = {
      {kDefaultValue, std::filesystem::path(server.server_path).parent_path().string()}};

  for (const InterfaceDescription& itf : lib.interfaces) {
    const std::string key = "Interface\\" + to_string(itf.iid);
    keys[key] = {{kDefaultValue, itf.name}};
    keys[key + "\\ProxyStubClsid"] = {{kDefaultValue, kAutomationProxy}};
    keys[key + "\\ProxyStubClsid32"] = {{kDefaultValue, kAutomationProxy}};
    keys[key + "\\TypeLib"] = {{kDefaultValue, libid}, {"Version", version}};
  }
  return keys;
}

void register_server(const std::string& registry_path, const ServerRegistration& server) {
  RegistryKeys keys = read_registry(registry_path);
  for (auto& [key, values] : registration_keys(server)) {
    // The key's whole value map is replaced: a value already stored under it that is not in the
    // new set is gone.
    keys[key] = std::move(values);
  }
  write_registry(registry_path, keys);
}

void unregister_server(const std::string& registry_path, const ServerRegistration& server) {
  RegistryKeys keys = read_registry(registry_path);
  // Only key names matter here, so a changed server_path still removes the same entries.
  for (const auto& entry : registration_keys(server)) {
    keys.erase(entry.first);
  }
  write_registry(registry_path, keys);
}

std::string registered_server_path(const std::string& registry_path, const Guid& clsid) {
  RegistryKeys keys = read_registry(registry_path);
  auto it = keys.find("CLSID\\" + to_string(clsid) + "\\InprocServer32");
  if (it == keys.end()) {
    return {};
  }
  // A missing default value gives the same empty result as a missing key.
  auto value = it->second.find(kDefaultValue);
  return value == it->second.end() ? std::string() : value->second;
}

}  // namespace platform::component
