#include "cli/commands.h"

namespace lumara::cli {

void add_registration_commands(CLI::App&, Context&) {}
int print_version(const Context&) {
  return 1;
}

}  // namespace lumara::cli
