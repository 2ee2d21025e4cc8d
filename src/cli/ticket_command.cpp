// `lumara ticket`: seals a launch string into a launch ticket with the settings' key and prints
// the address that opens it ("/form?t=..."); the launch string itself never appears in it.

#include <iostream>

#include "cli/commands.h"
#include "host/web/launch_ticket.h"

namespace lumara::cli {

namespace {

// Option texts just as they were given. An empty ttl means that --ttl was left out, and
// make_ticket then keeps the settings' lifetime.
struct TicketOptions {
  std::string settings;
  std::string launch;
  std::string ttl;
};

// Takes the key, then the lifetime, then seals. Each failure caught here goes to standard error
// and returns kExitUsage, so standard output holds nothing but a finished address and a script can
// read it directly.
int make_ticket(const TicketOptions& options) {
  platform::settings::Settings settings;
  try {
    settings = load_cli_settings(options.settings);
  } catch (const platform::settings::SettingsError& error) {
    std::cerr << "lumara ticket: " << error.what() << '\n';
    return kExitUsage;
  }
  std::optional<host::web::TicketKey> key = host::web::TicketKey::from_hex(settings.web.ticket_key);
  if (!key) {
    std::cerr << "lumara ticket: the settings hold no ticket key ([web] ticket_key, or the "
                 "variable [web] ticket_key_env names)\n";
    return kExitUsage;
  }
  std::chrono::seconds ttl(settings.web.ticket_ttl_seconds);
  if (!options.ttl.empty()) {
    std::optional<std::chrono::seconds> given = host::web::parse_duration(options.ttl);
    // The comparison is strict, so "24h" itself is accepted and "25h" is refused. A text that does
    // not parse gets the same message.
    if (!given || *given > std::chrono::hours(24)) {
      std::cerr << "lumara ticket: --ttl wants a time up to 24h such as 90s, 5m or 1h\n";
      return kExitUsage;
    }
    ttl = *given;
  }
  try {
    // The ticket carries a point in time, not a duration: with a ttl of 5m it ends five minutes
    // after this call, by the wall clock.
    std::string ticket =
        host::web::seal_ticket(*key, options.launch, host::web::WallClock::now() + ttl);
    std::cout << host::web::ticket_address("/", ticket) << '\n';
  } catch (const std::invalid_argument& error) {
    std::cerr << "lumara ticket: " << error.what() << '\n';
    return kExitUsage;
  }
  return kExitOk;
}

}  // namespace

void add_ticket_command(CLI::App& app, Context& context) {
  CLI::App* command =
      app.add_subcommand("ticket", "Print a launch ticket address for a launch string");
  // CLI11 fills these fields while parsing, after this function has returned. The callback's copy
  // of the shared pointer keeps them alive until then; context is held by reference and must
  // outlive the parsing.
  auto options = std::make_shared<TicketOptions>();
  command->add_option("--settings", options->settings,
                      "Settings file with the ticket key (default: ./lumara.toml)");
  command->add_option("--launch", options->launch, "The launch string the ticket carries")
      ->required();
  command->add_option("--ttl", options->ttl,
                      "How long the ticket is valid: 90s, 5m, 1h (default [web] "
                      "ticket_ttl_seconds, 5m)");
  command->callback([&context, options] { context.exit_code = make_ticket(*options); });
}

}  // namespace lumara::cli
