/*
 * Checks the registry kept as a TOML file, first as plain storage and then as the target of server
 * registration. Keys and values written by write_registry must come back equal from read_registry.
 * On top of that, register_server and unregister_server change a file that also holds foreign
 * keys, which must survive both steps. Files live in a temporary directory made by each test that
 * needs one.
 */
#include "platform/component/registry_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/component/registration.h"
#include "support/platform/temp_directory.h"

namespace platform::component {
namespace {

using lumara::testing::TempDirectory;

TEST(RegistryFile, KeepsKeysAndValuesExactly) {
  TempDirectory dir;
  const std::string path = dir.file("nested/dir/registry.toml");
  // Backslashes, both kinds of quotes, dots, an empty name, control characters and a key without
  // values would each break a writer that failed to quote or escape them.
  RegistryKeys keys = {
      {"CLSID\\{85802800-575F-4DCA-AC7F-197C6BCD1323}\\InprocServer32",
       {{"@", "/opt/it's here/\"lib\".so"}, {"ThreadingModel", "Apartment"}}},
      {"Odd \"key\" with 'quotes' and = signs", {{"", "empty name"}, {"x.y", "dotted"}}},
      {"Unicode \xC3\xA9", {{"@", "line\nbreak\ttab"}}},
      {"Empty", {}},
  };
  write_registry(path, keys);
  EXPECT_EQ(read_registry(path), keys);
}

TEST(RegistryFile, AMissingFileHasNoKeys) {
  TempDirectory dir;
  EXPECT_TRUE(read_registry(dir.file("none.toml")).empty());
}

TEST(RegistryFile, RefusesMalformedFiles) {
  TempDirectory dir;
  // The three texts fail at different levels: broken TOML syntax, a plain value where a table is
  // expected, and a number where a value must be a string.
  for (const char* text : {"not [toml", "top = 'a value, not a key'\n", "[k]\nv = 5\n"}) {
    // The stream is a temporary, so the text is flushed and the file closed before it is read;
    // opening it again replaces the text of the previous round.
    const std::string path = dir.file("bad.toml");
    { std::ofstream(path) << text; }
    EXPECT_THROW(read_registry(path), RegistryError) << text;
  }
}

TEST(RegistryFile, DefaultPathFollowsTheEnvironment) {
  const char* saved_registry = std::getenv("LUMARA_REGISTRY");
  const char* saved_xdg = std::getenv("XDG_CONFIG_HOME");
  // Copied into strings because the setenv calls below may invalidate the pointers that getenv
  // returned.
  std::string registry = saved_registry ? saved_registry : "";
  std::string xdg = saved_xdg ? saved_xdg : "";

  setenv("LUMARA_REGISTRY", "/r/registry.toml", 1);
  setenv("XDG_CONFIG_HOME", "/x", 1);
  EXPECT_EQ(default_registry_path(), "/r/registry.toml");
  unsetenv("LUMARA_REGISTRY");
  EXPECT_EQ(default_registry_path(), "/x/lumara/registry.toml");

  // No else branch is needed here, since the test has already unset this variable.
  if (saved_registry) {
    setenv("LUMARA_REGISTRY", registry.c_str(), 1);
  }
  if (saved_xdg) {
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TypeLibraryDescription two_class_library() {
  TypeLibraryDescription lib;
  lib.name = "lib";
  lib.libid = *parse_guid("{00000001-0000-0000-0000-000000000001}");
  lib.major_version = 2;
  lib.minor_version = 3;
  lib.interfaces = {{"_a", *parse_guid("{00000002-0000-0000-0000-000000000002}"), 0, {}}};
  lib.classes = {{"a", *parse_guid("{00000003-0000-0000-0000-000000000003}"), 0, "_a"},
                 {"b", *parse_guid("{00000004-0000-0000-0000-000000000004}"), 0, "_a"}};
  return lib;
}

TEST(Registration, AddsAndRemovesOnlyItsOwnKeys) {
  TempDirectory dir;
  const std::string path = dir.file("registry.toml");
  TypeLibraryDescription lib = two_class_library();
  ServerRegistration server{&lib, "/x/server.so", "Apartment", 5};
  const RegistryKeys others = {
      // A sub-key of one of ours that someone else added stays.
      {"CLSID\\{00000003-0000-0000-0000-000000000003}\\Extra", {{"@", "theirs"}}},
      {"Other", {{"v", "1"}}}};
  write_registry(path, others);

  register_server(path, server);
  RegistryKeys keys = read_registry(path);
  // The sizes add up only if registration neither drops a foreign key nor writes over one.
  EXPECT_EQ(keys.size(), others.size() + registration_keys(server).size());
  // The version part of the key is major.minor, so 2 and 3 give "2.3".
  EXPECT_EQ(keys["TypeLib\\{00000001-0000-0000-0000-000000000001}\\2.3\\0\\win32"]["@"],
            "/x/server.so");
  EXPECT_EQ(registered_server_path(path, lib.classes[1].clsid), "/x/server.so");
  EXPECT_EQ(keys["CLSID\\{00000004-0000-0000-0000-000000000004}\\MiscStatus"]["@"], "5");

  unregister_server(path, server);
  EXPECT_EQ(read_registry(path), others);
  EXPECT_EQ(registered_server_path(path, lib.classes[1].clsid), "");
}

}  // namespace
}  // namespace platform::component
