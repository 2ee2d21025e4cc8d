#pragma once
// A small SQLite repository with a settings file that routes the data source "repo" to it, and
// helpers to run `lumara render` against it and read its dump.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "support/repo_fixture.h"

namespace lumara::testing {

class RenderFixture : public ::testing::Test {
 protected:
  RenderFixture();

  // Rewrites the settings file: the route to the repository, then `extra` TOML.
  void write_settings(const std::string& extra = "");

  // `lumara render --settings FILE ARGS...`.
  CliResult render(std::vector<std::string> args,
                   std::map<std::string, std::optional<std::string>> env = {});
  // The same for a launch string and events, e.g. render_launch("1|0|u||oracle|repo|").
  CliResult render_launch(const std::string& launch, std::vector<std::string> events = {});

  RepoFixture repo;
  TempDir dir;
  std::filesystem::path settings_file;
};

// The control of the dump by display name ("Label1(1)", "HScroll1"); fails the test when absent.
const nlohmann::json& control_of(const nlohmann::json& dump, const std::string& display_name);
bool has_control(const nlohmann::json& dump, const std::string& display_name);
// Display names of the dump's controls, in order.
std::vector<std::string> display_names(const nlohmann::json& dump);
// The number of lines of a text (a last line without a newline counts).
size_t line_count(const std::string& text);

}  // namespace lumara::testing
