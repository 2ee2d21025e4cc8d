// `lumara serve`: the web host.

#include <cstdlib>
#include <iostream>

#include <spdlog/spdlog.h>

#include "cli/commands.h"
#include "cli/install_layout.h"
#include "cli/log_setup.h"
#include "cli/sqlite_allocation.h"
#include "host/web/core_dumps.h"
#include "host/web/log_safety.h"
#include "host/web/web_server.h"
#include "platform/settings/listen_address.h"

namespace lumara::cli {

namespace fs = std::filesystem;

namespace {

// An empty string means the option was not given; serve then falls back to the settings or the
// installation.
struct ServeOptions {
  std::string settings;
  std::string listen;
  std::string web_root;
};

// The settings file load_cli_settings reads, or empty.
std::string settings_file(const std::string& option) {
  // With the error_code overload a failed lookup counts as no file instead of throwing.
  std::error_code error;
  if (option.empty() && fs::exists("lumara.toml", error)) {
    return "lumara.toml";
  }
  return option;
}

// Returns kExitUsage for bad settings or a bad --listen, and 1 when core dumps cannot be turned
// off or the server fails. Messages go to stderr until logging is set up, and to the log after
// that.
int serve(const Context& context, const ServeOptions& options) {
  // Before the settings are read: they may hold the test panel's password.
  try {
    host::web::disable_core_dumps();
  } catch (const std::exception& e) {
    std::cerr << "lumara serve: " << e.what() << '\n';
    return 1;
  }
  // Documents draw on many threads at once; SQLite's memory statistics would make every one of
  // their allocations wait on one lock of the whole process.
  turn_off_sqlite_memory_statistics();
  host::web::WebServerOptions server;
  // Serves just to tell whether a settings file is in play; the loading below gets the option as
  // it was given.
  std::string settings_path = settings_file(options.settings);
  try {
    server.settings = load_cli_settings(options.settings);
    // Without a settings file the web host still reaches listed names only (there are none).
    server.allow_unlisted = !settings_path.empty() && server.settings.routing.allow_unlisted;
    // The command line wins over the settings, and the installation's own folder comes last.
    server.web_root = !options.web_root.empty() ? fs::path(options.web_root)
                      : !server.settings.web.root.empty()
                          ? fs::path(server.settings.web.root)
                          : install_layout(context.binary_dir).web();
  } catch (const std::exception& e) {
    std::cerr << "lumara serve: " << e.what() << '\n';
    return kExitUsage;
  }
  server.listen_address = server.settings.web.listen_address;
  server.listen_port = server.settings.web.listen_port;
  // Replaces address and port together, so a value of the settings is never mixed with one of the
  // option.
  if (!options.listen.empty()) {
    auto listen = platform::settings::parse_listen_address(options.listen);
    if (!listen) {
      std::cerr << "lumara serve: --listen wants ADDRESS:PORT, e.g. 127.0.0.1:8080\n";
      return kExitUsage;
    }
    server.listen_address = listen->address;
    server.listen_port = listen->port;
  }
  server.component_path = resolve_component_path(context);

  std::string host = server.listen_address.find(':') != std::string::npos
                         ? "[" + server.listen_address + "]"
                         : server.listen_address;
  set_up_logging(server.settings.log, "serve");
  try {
    // The count and the folder are taken for the log line before server is moved from.
    size_t repositories =
        server.settings.routing.data_sources.size() + server.settings.routing.servers.size();
    std::string web_root = server.web_root.string();
    host::web::WebServer web(std::move(server));
    // Asks the server for its port instead of using the configured one, because port 0 lets the
    // system choose.
    spdlog::info("started: version {}, listening on {}:{}, {} repositories listed, client {}",
                 LUMARA_VERSION, host, web.port(), repositories, web_root);
    // Tests and scripts read the bound port from this line.
    if (std::optional<uint16_t> metrics = web.metrics_port()) {
      std::cout << "lumara serve: /metrics on port " << *metrics << std::endl;
    }
    // endl flushes, so a reader on a pipe gets the line before run blocks. It comes after the
    // metrics line, so whoever waits for this one has already been sent the other.
    std::cout << "lumara serve: listening on http://" << host << ":" << web.port() << std::endl;
    web.run();
    spdlog::info("stopped");
  } catch (const std::exception& e) {
    spdlog::error("stopped: {}", host::web::log_value(e.what()));
    return 1;
  }
  return kExitOk;
}

}  // namespace

void add_serve_command(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand("serve", "Serve documents to web browsers");
  auto options = std::make_shared<ServeOptions>();
  command->add_option("--settings", options->settings, "Settings file (default: ./lumara.toml)");
  command->add_option("--listen", options->listen,
                      "ADDRESS:PORT to listen on (default 127.0.0.1:8080; port 0: any free port)");
  command->add_option("--web-root", options->web_root,
                      "Folder of the browser client (default: [web] root, else share/lumara/web of "
                      "the installation)");
  command->callback([&context, options] { context.exit_code = serve(context, *options); });
}

}  // namespace lumara::cli
