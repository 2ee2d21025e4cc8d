/*
 * Assembles the command lines for `lumara render` and looks up controls in the JSON it prints. The
 * constructor writes the settings file before a test body runs, and render_launch goes through
 * render, which puts that file's path in front of the arguments. The lookups share display_names,
 * whose order matches the dump's control array.
 */
#include "render_fixture.h"

#include <algorithm>

namespace lumara::testing {

// settings_file is built from dir, so dir must stay declared before it in the class.
RenderFixture::RenderFixture() : settings_file(dir.path() / "lumara.toml") {
  write_settings();
}

void RenderFixture::write_settings(const std::string& extra) {
  // `extra` lands after the data source's table, so it must open with its own table header or its
  // keys would join that table.
  dir.write("lumara.toml",
            "[data_sources.repo]\nodbc = \"" + repo.odbc_connection_string() + "\"\n" + extra);
}

CliResult RenderFixture::render(std::vector<std::string> args,
                                std::map<std::string, std::optional<std::string>> env) {
  std::vector<std::string> full{"render", "--settings", settings_file.string()};
  full.insert(full.end(), args.begin(), args.end());
  return run_lumara(CliRun{full, std::move(env), {}});
}

CliResult RenderFixture::render_launch(const std::string& launch, std::vector<std::string> events) {
  std::vector<std::string> args{"--launch", launch};
  for (std::string& event : events) {
    args.push_back("--event");
    args.push_back(std::move(event));
  }
  return render(args);
}

std::vector<std::string> display_names(const nlohmann::json& dump) {
  std::vector<std::string> out;
  for (const nlohmann::json& control : dump.at("controls")) {
    std::string name = control.at("name");
    // A null index gives the bare name; index 0 still counts as an index and gives "Picture1(0)".
    if (!control.at("index").is_null()) {
      name += "(" + std::to_string(control.at("index").get<int>()) + ")";
    }
    out.push_back(name);
  }
  return out;
}

bool has_control(const nlohmann::json& dump, const std::string& display_name) {
  std::vector<std::string> names = display_names(dump);
  return std::find(names.begin(), names.end(), display_name) != names.end();
}

const nlohmann::json& control_of(const nlohmann::json& dump, const std::string& display_name) {
  // Static, so the returned reference stays valid. ADD_FAILURE does not end the test, and a
  // caller's at() on this empty object then throws.
  static const nlohmann::json missing = nlohmann::json::object();
  std::vector<std::string> names = display_names(dump);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == display_name) {
      return dump.at("controls").at(i);
    }
  }
  ADD_FAILURE() << display_name << " is not in the dump";
  return missing;
}

size_t line_count(const std::string& text) {
  size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  // "a\nb" has one newline but counts as 2 lines; empty text counts as 0.
  if (!text.empty() && text.back() != '\n') {
    ++lines;
  }
  return lines;
}

}  // namespace lumara::testing
