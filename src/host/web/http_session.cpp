/*
 * Serves one connection as a loop of asynchronous steps: read_next reads a request, on_read
 * answers it or hands it to upgrade, and on_write either closes or reads the next one. Each
 * pending step holds a shared pointer to the session, so the session ends when a handler returns
 * without starting another. An accepted upgrade leaves the loop for good, moving the socket and
 * the request into a PageSession.
 */
#include "host/web/http_session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/websocket.hpp>

#include <spdlog/spdlog.h>

#include "host/web/base_path.h"
#include "host/web/http_routes.h"
#include "host/web/log_safety.h"
#include "host/web/page_session.h"

namespace host::web {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {
// Starts before the request arrives, so it also limits how long a kept-alive connection may sit
// idle.
constexpr std::chrono::seconds kRequestTime{30};
// A body above 16384 bytes fails the read, and on_read then ends the session without an answer.
constexpr uint32_t kRequestBodyLimit = 16 * 1024;
}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket&& socket, std::shared_ptr<ServerState> state,
                         ListenerRole role)
    : stream_(std::move(socket)), state_(std::move(state)), role_(role) {
  beast::error_code error;
  // This fails when the client has already disconnected; the error code keeps the constructor from
  // throwing, and peer_ keeps its initial value.
  net::ip::tcp::endpoint remote = stream_.socket().remote_endpoint(error);
  if (!error) {
    peer_ = remote.address();
  }
}

void HttpSession::run() {
  // Puts the first read on the stream's executor. It cannot be done in the constructor, where
  // shared_from_this() does not work yet.
  net::dispatch(stream_.get_executor(),
                beast::bind_front_handler(&HttpSession::read_next, shared_from_this()));
}

void HttpSession::read_next() {
  // A parser handles one message only, so each request gets a new one. buffer_ is kept, as it may
  // already hold the start of the next request.
  parser_.emplace();
  parser_->body_limit(kRequestBodyLimit);
  stream_.expires_after(kRequestTime);
  http::async_read(stream_, buffer_, *parser_,
                   beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
}

void HttpSession::on_read(beast::error_code error, size_t) {
  if (error == http::error::end_of_stream) {
    return close();
  }
  if (error) {
    return;
  }
  const HttpRequest& request = parser_->get();
  started_ = std::chrono::steady_clock::now();
  // Taken before the base path comes off, so the log shows the address the client asked for.
  logged_target_ =
      address_for_log(std::string_view(request.target().data(), request.target().size()));
  if (!take_off_base_path()) {
    HttpResponse missing{http::status::not_found, request.version()};
    missing.set(http::field::server, "lumara");
    missing.set(http::field::content_type, "text/plain; charset=utf-8");
    missing.keep_alive(request.keep_alive());
    missing.body() = "Not found\n";
    missing.prepare_payload();
    return write(std::move(missing));
  }
  if (role_ == ListenerRole::Main && beast::websocket::is_upgrade(request)) {
    return upgrade();
  }
  write(respond(*state_, request, peer_, role_));
}

// Rewrites the target in place, so that routing sees it as if the host were served from the root.
// On false the target is unchanged and the caller answers 404.
bool HttpSession::take_off_base_path() {
  const std::string& base = state_->settings->web.base_path;
  if (base == "/") {
    return true;
  }
  HttpRequest& request = parser_->get();
  std::string_view target(request.target().data(), request.target().size());
  std::optional<std::string> under = target_under_base(target, base);
  if (!under) {
    // A balancer's or a supervisor's probe may ask the host itself, past the proxy.
    std::string_view path = target.substr(0, target.find('?'));
    return path == "/healthz" || path == "/readyz";
  }
  // The view above points at the old target and must not be read after this.
  request.target(*under);
  return true;
}

void HttpSession::log_access(const HttpRequest& request, unsigned status, size_t body_bytes) {
  // Returns early to spare working out the client when the line would not be written.
  if (!spdlog::should_log(spdlog::level::info)) {
    return;
  }
  // Behind a trusted proxy, the client it names.
  std::string client = client_address(state_->access.proxies, peer_, forwarded_for_of(request));
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started_);
  // The path only: a query (or an escaped one) may carry a login.
  spdlog::info("access client={} method={} status={} bytes={} ms={:.1f} path={}", client,
               std::string_view(request.method_string().data(), request.method_string().size()),
               status, body_bytes, static_cast<double>(took.count()) / 1000.0, logged_target_);
}

void HttpSession::upgrade() {
  const HttpRequest& request = parser_->get();
  std::string_view target(request.target().data(), request.target().size());
  // An upgrade to another path counts as refused but gets the ordinary answer for that path, and
  // the connection may stay open.
  if (!is_page_socket(target)) {
    ++state_->metrics.websocket_refused;
    write(respond(*state_, request, peer_, role_));
    return;
  }
  auto refuse = [&](http::status status, std::string reason) {
    ++state_->metrics.websocket_refused;
    HttpResponse refused = text_response(request, status, std::move(reason) + "\n");
    // Makes on_write close the connection instead of waiting for another request.
    refused.keep_alive(false);
    write(std::move(refused));
  };
  auto origin = request.find(http::field::origin);
  // Browsers send an Origin with a WebSocket handshake, so a missing one is refused just like a
  // foreign one.
  if (origin == request.end() ||
      !state_->origins.allows(std::string_view(origin->value().data(), origin->value().size()),
                              forwarded_origin(state_->access.proxies, peer_, request))) {
    return refuse(http::status::forbidden, "Origin not allowed");
  }
  // A draining host takes no new page connection: a balancer tries the next host.
  if (state_->stopping) {
    return refuse(http::status::service_unavailable, "The server is stopping");
  }
  // Behind a proxy the socket is authenticated like the page; the page token does the rest.
  Access access = check_access(state_->access, peer_, request);
  if (state_->access.mode == platform::settings::AuthMode::Proxy && !access.allowed) {
    return refuse(access.status, access.reason);
  }
  // The request deadline must not carry over to a page connection, which lasts far longer than 30
  // seconds.
  stream_.expires_never();
  // This path bypasses write(), which logs the other answers, and must log before release()
  // empties the parser.
  log_access(request, 101, 0);
  std::make_shared<PageSession>(stream_.release_socket(), state_, std::move(access))
      ->run(parser_->release());
}

void HttpSession::write(HttpResponse response) {
  if (parser_) {
    log_access(parser_->get(), response.result_int(), response.body().size());
  }
  // The asynchronous write refers to the response, so it is kept in a member until on_write drops
  // it.
  response_ = std::make_shared<HttpResponse>(std::move(response));
  bool keep_alive = response_->keep_alive();
  http::async_write(
      stream_, *response_,
      beast::bind_front_handler(&HttpSession::on_write, shared_from_this(), keep_alive));
}

void HttpSession::on_write(bool keep_alive, beast::error_code error, size_t) {
  response_.reset();
  if (error) {
    return;
  }
  if (!keep_alive) {
    return close();
  }
  read_next();
}

void HttpSession::close() {
  beast::error_code ignored;
  // Ends only the sending side; the socket itself closes with the session. An error is of no use
  // here, as the client may already be gone.
  stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
}

}  // namespace host::web
