// lumara: the command line of the headless host, the web host and the repository tools.

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "cli/install_layout.h"
#include "cli/log_setup.h"

namespace {

// The installation's own ODBC driver registration (driver logs off), unless the caller chose one.
void point_odbc_at_own_registration(const std::filesystem::path& odbc_dir) {
  if (std::getenv("ODBCSYSINI") != nullptr) {
    return;
  }
  setenv("ODBCSYSINI", odbc_dir.c_str(), 1);
}

int run_cli(int argc, char** argv) {
  using namespace lumara::cli;
  Context context;
  context.binary_dir = running_binary_dir(argv[0]);
  point_odbc_at_own_registration(install_layout(context.binary_dir).odbc());
  set_up_logging({}, "lumara");

  CLI::App app{"lumara: shows the data-entry forms kept in a form repository"};
  app.require_subcommand(0, 1);
  app.fallthrough();
  bool show_version = false;
  app.add_flag("--version", show_version, "Print the component's version and exit");
  app.add_option("--component", context.component_option,
                 "Path of the component library (default: $LUMARA_COMPONENT, the installation's "
                 "lib/lumara/liblumara.so, or the registration)");

  add_render_command(app, context);
  add_serve_command(app, context);
  add_registration_commands(app, context);
  add_repo_command(app, context);
  add_check_settings_command(app, context);
  add_check_command(app, context);
  add_ticket_command(app, context);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    std::cerr << "lumara: " << error.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& error) {
    std::cerr << "lumara: " << error.what() << '\n';
    return 1;
  }

  if (show_version) {
    return print_version(context);
  }
  if (app.get_subcommands().empty()) {
    std::cerr << "lumara: a subcommand is required (render, check, serve, check-settings, ticket, "
                 "register, unregister, repo)\n";
    return kExitUsage;
  }
  return context.exit_code;
}

}  // namespace

// What a command's own handling lets through (a log file that cannot be opened, say) ends the
// run with a message, not with std::terminate.
int main(int argc, char** argv) {
  try {
    return run_cli(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "lumara: " << error.what() << '\n';
  }
  return 1;
}
