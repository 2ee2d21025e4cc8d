#pragma once
// `lumara serve`: HTTP and WebSocket on one port, one live document per open page.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/settings/settings.h"

namespace host::web {

struct WebServerOptions {
  platform::settings::Settings settings;
  std::string component_path;  // empty: by its registration
  std::filesystem::path web_root;
  std::string listen_address = "127.0.0.1";
  uint16_t listen_port = 8080;  // 0: any free port
  // Reach data sources and servers that the settings do not list. Off unless the settings say
  // [security] allow_unlisted = true.
  bool allow_unlisted = false;
  int io_threads = 4;
};

class WebServer {
 public:
  // Loads the component and binds the listening socket; throws std::runtime_error on failure.
  explicit WebServer(WebServerOptions options);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  uint16_t port() const;
  // The port of /metrics when [web] metrics_listen gives it an address of its own.
  std::optional<uint16_t> metrics_port() const;
  // Serves until stop() or SIGINT/SIGTERM.
  void run();
  // From any thread while run() serves: takes no new connection or document, closes every
  // page with 1001 (the server is going away), waits a few seconds for them, then cancels
  // every document, waits a moment for them to go and makes run() return.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host::web
