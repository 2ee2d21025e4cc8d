#include <iostream>

#include "cli/commands.h"

namespace lumara::cli {

void add_serve_command(CLI::App& app, Context& context) {
  CLI::App* serve = app.add_subcommand("serve", "Serve documents to web browsers");
  serve->allow_extras();
  serve->callback([&context] {
    std::cerr << "lumara serve: not built yet\n";
    context.exit_code = kExitUsage;
  });
}

}  // namespace lumara::cli
