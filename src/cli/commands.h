#pragma once
// The subcommands of the `lumara` command line. Each adds itself to the application in its own
// file; the one that runs leaves its exit status in the context.

#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "platform/settings/settings.h"

namespace lumara::cli {

// Exit statuses shared by the subcommands.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;  // a usage or settings error (one line on stderr)
constexpr int kExitMessageBox = 3;
constexpr int kExitUnhandledError = 4;

struct Context {
  std::string component_option;      // --component PATH; empty when not given
  std::filesystem::path binary_dir;  // the folder of the running binary
  int exit_code = kExitOk;           // left by the subcommand that ran
};

// The component to load: --component, else $LUMARA_COMPONENT, else the installation's (see
// install_layout.h) when it exists; empty means "by its registration".
std::string resolve_component_path(const Context& context);

// --settings FILE when given, else lumara.toml in the working directory when present, else the
// defaults. Relative SQLite databases and [web] root are taken from the file's folder. A bad
// file raises platform::settings::SettingsError with a one-line message.
platform::settings::Settings load_cli_settings(const std::string& settings_option);

void add_render_command(CLI::App& app, Context& context);
void add_serve_command(CLI::App& app, Context& context);
void add_ticket_command(CLI::App& app, Context& context);         // launch tickets
void add_registration_commands(CLI::App& app, Context& context);  // register, unregister
void add_repo_command(CLI::App& app, Context& context);
void add_check_settings_command(CLI::App& app, Context& context);
void add_check_command(CLI::App& app, Context& context);
// Prints the component's version block lines (`lumara --version`); returns the exit status.
int print_version(const Context& context);

// Other output formats of a `lumara render` dump.
std::string render_html(const nlohmann::json& dump, const platform::settings::Settings& settings);
void render_png(const nlohmann::json& dump, const std::string& out,
                const platform::settings::Settings& settings);

}  // namespace lumara::cli
