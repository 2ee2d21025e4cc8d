#include <cstdlib>
#include <filesystem>

#include "cli/commands.h"

namespace lumara::cli {

std::string resolve_component_path(const Context& context) {
  if (!context.component_option.empty()) return context.component_option;
  if (const char* from_env = std::getenv("LUMARA_COMPONENT"); from_env && *from_env) {
    return from_env;
  }
  std::filesystem::path beside_build =
      (context.binary_dir / ".." / "lib" / "liblumara.so").lexically_normal();
  std::error_code error;
  if (std::filesystem::exists(beside_build, error)) return beside_build.string();
  return {};
}

platform::settings::Settings load_cli_settings(const std::string& settings_option) {
  if (!settings_option.empty()) return platform::settings::load_settings(settings_option);
  std::error_code error;
  if (std::filesystem::exists("lumara.toml", error)) {
    return platform::settings::load_settings("lumara.toml");
  }
  return {};
}

}  // namespace lumara::cli
