#pragma once
// One HTTP connection: serves the client's files, the document page for any path under
// /form, /healthz and /metrics, and hands a WebSocket upgrade of /ws to a page session.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "host/web/http_routes.h"
#include "host/web/server_state.h"

namespace host::web {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket&& socket, std::shared_ptr<ServerState> state,
              ListenerRole role);
  void run();

 private:
  void read_next();
  void on_read(boost::beast::error_code error, size_t bytes);
  void upgrade();
  void write(boost::beast::http::response<boost::beast::http::string_body> response);
  void on_write(bool keep_alive, boost::beast::error_code error, size_t bytes);
  void close();
  // Rewrites the request's target to what it names under the base path; false when it lies
  // outside it.
  bool take_off_base_path();
  // One line per request: client, method, status, body size, time taken, and the path without
  // its query.
  void log_access(const boost::beast::http::request<boost::beast::http::string_body>& request,
                  unsigned status, size_t body_bytes);

  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::shared_ptr<ServerState> state_;
  ListenerRole role_;
  boost::asio::ip::address peer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> response_;
  std::chrono::steady_clock::time_point started_;
  std::string logged_target_;  // the request's path as it came, without its query
};

}  // namespace host::web
