/*
 * Settles which component library and which settings a command works with. Paths read from a
 * settings file are tied to that file's folder, so they do not depend on the working directory.
 */
#include <cstdlib>
#include <filesystem>

#include "cli/commands.h"
#include "cli/install_layout.h"
#include "cli/sqlite_paths.h"

namespace lumara::cli {

std::string resolve_component_path(const Context& context) {
  if (!context.component_option.empty()) {
    return context.component_option;
  }
  // A variable that is set but empty counts as not set.
  if (const char* from_env = std::getenv("LUMARA_COMPONENT"); from_env && *from_env) {
    return from_env;
  }
  return install_layout(context.binary_dir).component.string();
}

platform::settings::Settings load_cli_settings(const std::string& settings_option) {
  std::string path = settings_option;
  std::error_code error;
  if (path.empty() && std::filesystem::exists("lumara.toml", error)) {
    path = "lumara.toml";
  }
  if (path.empty()) {
    return {};
  }
  platform::settings::Settings settings = platform::settings::load_settings(path);
  // Made absolute first, since the bare name "lumara.toml" has an empty parent path.
  std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
  for (auto& [name, odbc] : settings.routing.data_sources) {
    odbc = anchor_sqlite_database(odbc, folder);
  }
  for (auto& [name, odbc] : settings.routing.servers) {
    odbc = anchor_sqlite_database(odbc, folder);
  }
  if (!settings.web.root.empty()) {
    // An absolute root is kept, because operator/ drops the left side when the right one is
    // absolute.
    settings.web.root = (folder / settings.web.root).string();
  }
  return settings;
}

}  // namespace lumara::cli
