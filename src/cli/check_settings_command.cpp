// `lumara check-settings`: reads a settings file the way every command does, then tries each
// repository it lists with a trivial query and prints a table of what answered.

#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli/commands.h"
#include "host/probe/repository_probe.h"
#include "host/web/log_safety.h"

namespace lumara::cli {

namespace {

struct CheckOptions {
  std::string settings;
  int timeout_seconds = 5;
};

// One table cell: control characters escaped and line breaks flattened, secrets masked.
std::string cell(std::string_view text) {
  std::string out;
  for (char c : host::web::without_secrets(text)) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\n' || c == '\r' || c == '\t') {
      out += ' ';
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

int check_settings(const CheckOptions& options) {
  platform::settings::Settings settings;
  try {
    settings = load_cli_settings(options.settings);
  } catch (const std::exception& e) {
    std::cerr << "lumara check-settings: " << e.what() << '\n';
    return kExitUsage;
  }
  std::cout << "settings: " << (options.settings.empty() ? "defaults" : options.settings)
            << ": read, every key known\n";
  std::vector<host::probe::ProbeResult> results =
      host::probe::probe_all(settings, std::chrono::seconds(options.timeout_seconds));
  if (results.empty()) {
    std::cout << "no repositories listed ([data_sources.NAME] or [servers.NAME])\n";
    return kExitOk;
  }
  size_t name_width = 10;
  for (const auto& r : results) {
    name_width = std::max(name_width, cell(r.repository.name).size());
  }
  std::ostringstream table;
  table << std::left << std::setw(static_cast<int>(name_width + 2)) << "REPOSITORY" << std::setw(13)
        << "KIND" << std::setw(8) << "ANSWER" << std::setw(10) << "TIME"
        << "PROBLEM\n";
  bool all_answered = true;
  for (const auto& r : results) {
    all_answered = all_answered && r.answered;
    table << std::setw(static_cast<int>(name_width + 2)) << cell(r.repository.name) << std::setw(13)
          << host::probe::kind_name(r.repository.kind) << std::setw(8) << (r.answered ? "ok" : "no")
          << std::setw(10) << (std::to_string(r.took.count()) + " ms") << cell(r.problem) << '\n';
  }
  std::cout << table.str() << std::flush;
  if (!all_answered) {
    // A probe that is still waiting on its driver holds that driver's state: leave without
    // running the exit handlers under it.
    std::_Exit(1);
  }
  return kExitOk;
}

}  // namespace

void add_check_settings_command(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand(
      "check-settings",
      "Read a settings file, refuse unknown keys, and try every repository it lists");
  auto options = std::make_shared<CheckOptions>();
  command->add_option("--settings", options->settings, "Settings file (default: ./lumara.toml)");
  command
      ->add_option("--timeout", options->timeout_seconds,
                   "Seconds to wait for each repository (default 5)")
      ->check(CLI::Range(1, 300));
  command->callback([&context, options] { context.exit_code = check_settings(*options); });
}

}  // namespace lumara::cli
