// `lumara --version`, `lumara register` and `lumara unregister`.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli_runner.h"
#include "lumara/shell/tessaly_interface.h"

namespace lumara::testing {
namespace {

// Runs the version, register and unregister commands and checks what they print or leave on disk.
// read_file returns a file's whole text, or an empty string if it cannot be opened; the register
// test reads its registry file with it after each command.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ComponentCommands, VersionPrintsTheVersionBlocksVersions) {
  CliResult r = run_lumara({"--version"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("FileVersion 1.00.0008"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ProductVersion 1.00.0008"), std::string::npos) << r.out;
}

TEST(ComponentCommands, RegisterWritesTheClassAndUnregisterRemovesIt) {
  TempDir dir;
  std::filesystem::path registry = dir.path() / "registry.toml";
  // Points both commands at one registry file in the temporary directory; they must share it,
  // because unregister has to find what register wrote.
  std::map<std::string, std::optional<std::string>> env{{"LUMARA_REGISTRY", registry.string()}};
  std::string clsid = platform::component::to_string(kClassId);

  CliResult registered = run_lumara(CliRun{{"register"}, env, {}});
  ASSERT_EQ(registered.exit_code, 0) << registered.err;
  std::string written = read_file(registry);
  EXPECT_NE(written.find(clsid), std::string::npos) << written;
  EXPECT_NE(written.find(LUMARA_COMPONENT_PATH), std::string::npos) << written;

  CliResult unregistered = run_lumara(CliRun{{"unregister"}, env, {}});
  ASSERT_EQ(unregistered.exit_code, 0) << unregistered.err;
  // This also holds if unregister deletes the file, because read_file then returns an empty
  // string.
  EXPECT_EQ(read_file(registry).find(clsid), std::string::npos);
}

TEST(ComponentCommands, AMissingComponentIsReportedInOneLine) {
  CliResult r = run_lumara(
      {"--component", "/nonexistent/liblumara.so", "render", "--launch", "1|0|u||oracle|repo|"});
  EXPECT_NE(r.exit_code, 0);
  // One newline means one line: a second line of detail would fail here just as silence would.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
}  // namespace lumara::testing
