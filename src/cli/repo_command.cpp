#include "cli/commands.h"

namespace lumara::cli {

void add_repo_command(CLI::App&, Context&) {}

}  // namespace lumara::cli
