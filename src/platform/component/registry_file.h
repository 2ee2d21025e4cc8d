#pragma once
// The registry file: keys (paths such as "CLSID\{...}\InprocServer32") holding named text
// values; the unnamed default value has the name "@". Kept as TOML, one table per key.

#include <map>
#include <stdexcept>
#include <string>

namespace platform::component {

using RegistryValues = std::map<std::string, std::string>;
using RegistryKeys = std::map<std::string, RegistryValues>;

constexpr const char* kDefaultValue = "@";

// $LUMARA_REGISTRY, else $XDG_CONFIG_HOME/lumara/registry.toml, else
// $HOME/.config/lumara/registry.toml.
std::string default_registry_path();

// The keys of the file; a missing file has none. A malformed file raises RegistryError.
RegistryKeys read_registry(const std::string& path);
// Replaces the file (written beside it, then renamed), creating its directory if needed.
void write_registry(const std::string& path, const RegistryKeys& keys);

struct RegistryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace platform::component
