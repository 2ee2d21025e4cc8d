#include "cli/commands.h"

namespace lumara::cli {

void add_render_command(CLI::App& app, Context&) {
  app.add_subcommand("render", "pending");
}

}  // namespace lumara::cli
