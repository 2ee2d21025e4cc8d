/*
 * Loads the registry file into a map of maps and writes such a map back as a complete new file.
 * Callers change single keys by reading, editing the map and writing it again, so what the map
 * does not hold, such as TOML comments, does not survive. Content that does not fit the key, name
 * and text shape raises RegistryError instead of being dropped.
 */
#include "platform/component/registry_file.h"

#include <unistd.h>

#include <toml++/toml.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::component {

namespace fs = std::filesystem;

std::string default_registry_path() {
  // A variable that is set but empty counts as unset and the next choice is tried.
  if (const char* p = std::getenv("LUMARA_REGISTRY"); p != nullptr && *p != '\0') {
    return p;
  }
  if (const char* p = std::getenv("XDG_CONFIG_HOME"); p != nullptr && *p != '\0') {
    return (fs::path(p) / "lumara" / "registry.toml").string();
  }
  const char* home = std::getenv("HOME");
  // Without HOME the path starts at the current directory: ./.config/lumara/registry.toml.
  return (fs::path(home != nullptr ? home : ".") / ".config" / "lumara" / "registry.toml").string();
}

RegistryKeys read_registry(const std::string& path) {
  RegistryKeys keys;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    return keys;
  }
  toml::table file;
  try {
    file = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    throw RegistryError("registry " + path + ": " + std::string(e.description()));
  }
  for (auto&& [key, node] : file) {
    const toml::table* values = node.as_table();
    if (values == nullptr) {
      throw RegistryError("registry " + path + ": key " + std::string(key.str()) +
                          " is not a table");
    }
    // The entry is made before its values are read, so an empty table still shows up as a key.
    RegistryValues& out = keys[std::string(key.str())];
    for (auto&& [name, value] : *values) {
      // Only TOML strings pass; a number such as 0 must be written as "0".
      if (auto text = value.value<std::string>()) {
        out[std::string(name.str())] = *text;
      } else {
        throw RegistryError("registry " + path + ": value " + std::string(name.str()) + " of " +
                            std::string(key.str()) + " is not text");
      }
    }
  }
  return keys;
}

void write_registry(const std::string& path, const RegistryKeys& keys) {
  toml::table file;
  for (const auto& [key, values] : keys) {
    toml::table t;
    for (const auto& [name, value] : values) {
      t.insert_or_assign(name, value);
    }
    file.insert_or_assign(key, std::move(t));
  }
  fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) {
    // An error here is not checked, because opening the temporary file then fails and is reported
    // below.
    fs::create_directories(target.parent_path(), ec);
  }
  fs::path temporary = target;
  // The process id keeps two processes from writing the same temporary file.
  temporary += ".tmp." + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << file << '\n';
    // Closing flushes the buffer, so the check below also catches a write that fails only at that
    // point.
    out.close();
    if (!out) {
      throw RegistryError("cannot write registry " + temporary.string());
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary);
    throw RegistryError("cannot replace registry " + path + ": " + ec.message());
  }
}

}  // namespace platform::component
