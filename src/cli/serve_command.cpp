// `lumara serve`: the web host.

#include <cstdlib>
#include <iostream>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <toml++/toml.h>

#include "cli/commands.h"
#include "host/web/snapshot_page.h"
#include "host/web/web_server.h"
#include "platform/settings/listen_address.h"

namespace lumara::cli {

namespace fs = std::filesystem;

namespace {

struct ServeOptions {
  std::string settings;
  std::string listen;
  std::string web_root;
};

// The settings file load_cli_settings reads, or empty.
std::string settings_file(const std::string& option) {
  std::error_code error;
  if (option.empty() && fs::exists("lumara.toml", error)) return "lumara.toml";
  return option;
}

// What only the web host reads from the settings file: [web] root and whether
// [security] allow_unlisted was set at all (the web host refuses unlisted names by default).
struct WebHostSettings {
  std::optional<bool> allow_unlisted;
  std::string web_root;
};

WebHostSettings read_web_host_settings(const std::string& path) {
  WebHostSettings out;
  if (path.empty()) return out;
  toml::table table = toml::parse_file(path);  // already read once: it parses
  out.allow_unlisted = table["security"]["allow_unlisted"].value<bool>();
  if (auto root = table["web"]["root"].value<std::string>()) {
    fs::path p(*root);
    out.web_root = (p.is_absolute() ? p : fs::absolute(path).parent_path() / p).string();
  }
  return out;
}

void use_stderr_for_logs() {
  auto logger = spdlog::stderr_color_mt("lumara");
  logger->set_pattern("%Y-%m-%dT%H:%M:%S.%e %l %v");
  spdlog::set_default_logger(logger);
}

int serve(const Context& context, const ServeOptions& options) {
  host::web::WebServerOptions server;
  std::string settings_path = settings_file(options.settings);
  try {
    server.settings = load_cli_settings(options.settings);
    WebHostSettings web_host = read_web_host_settings(settings_path);
    server.allow_unlisted = web_host.allow_unlisted.value_or(false);
    server.web_root =
        !options.web_root.empty() ? fs::path(options.web_root)
        : !web_host.web_root.empty()
            ? fs::path(web_host.web_root)
            : host::web::find_web_root(context.binary_dir, fs::path(LUMARA_SOURCE_DIR) / "web");
  } catch (const std::exception& e) {
    std::cerr << "lumara serve: " << e.what() << '\n';
    return kExitUsage;
  }
  server.listen_address = server.settings.web.listen_address;
  server.listen_port = server.settings.web.listen_port;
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
  use_stderr_for_logs();
  try {
    host::web::WebServer web(std::move(server));
    // Tests and scripts read the bound port from this line.
    std::cout << "lumara serve: listening on http://" << host << ":" << web.port() << std::endl;
    web.run();
  } catch (const std::exception& e) {
    std::cerr << "lumara serve: " << e.what() << '\n';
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
                      "Folder of the browser client (default: the source tree's web/)");
  command->callback([&context, options] { context.exit_code = serve(context, *options); });
}

}  // namespace lumara::cli
