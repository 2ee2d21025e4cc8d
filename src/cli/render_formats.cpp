#include <stdexcept>

#include "cli/commands.h"

namespace lumara::cli {

std::string render_html(const nlohmann::json&) {
  throw std::runtime_error("not built yet");
}

void render_png(const nlohmann::json&, const std::string&, const platform::settings::Settings&) {
  throw std::runtime_error("not built yet");
}

}  // namespace lumara::cli
