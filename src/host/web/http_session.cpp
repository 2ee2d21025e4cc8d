#include "host/web/http_session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/websocket.hpp>

#include <spdlog/spdlog.h>

#include "host/web/http_routes.h"
#include "host/web/log_safety.h"
#include "host/web/page_session.h"

namespace host::web {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {
constexpr std::chrono::seconds kRequestTime{30};
constexpr uint32_t kRequestBodyLimit = 16 * 1024;
}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket&& socket, std::shared_ptr<ServerState> state)
    : stream_(std::move(socket)), state_(std::move(state)) {}

void HttpSession::run() {
  net::dispatch(stream_.get_executor(),
                beast::bind_front_handler(&HttpSession::read_next, shared_from_this()));
}

void HttpSession::read_next() {
  parser_.emplace();
  parser_->body_limit(kRequestBodyLimit);
  stream_.expires_after(kRequestTime);
  http::async_read(stream_, buffer_, *parser_,
                   beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
}

void HttpSession::on_read(beast::error_code error, size_t) {
  if (error == http::error::end_of_stream) return close();
  if (error) return;
  const HttpRequest& request = parser_->get();
  started_ = std::chrono::steady_clock::now();
  if (beast::websocket::is_upgrade(request)) return upgrade();
  write(respond(*state_, request));
}

void HttpSession::log_access(const HttpRequest& request, unsigned status, size_t body_bytes) {
  if (!spdlog::should_log(spdlog::level::info)) return;
  beast::error_code error;
  auto peer = stream_.socket().remote_endpoint(error);
  std::string client = error ? std::string("-") : peer.address().to_string();
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started_);
  std::string_view target(request.target().data(), request.target().size());
  // The path only: a query (or an escaped one) may carry a login.
  spdlog::info("access client={} method={} status={} bytes={} ms={:.1f} path={}", client,
               std::string_view(request.method_string().data(), request.method_string().size()),
               status, body_bytes, static_cast<double>(took.count()) / 1000.0,
               address_for_log(target));
}

void HttpSession::upgrade() {
  const HttpRequest& request = parser_->get();
  std::string_view target(request.target().data(), request.target().size());
  if (!is_page_socket(target)) {
    ++state_->metrics.websocket_refused;
    write(respond(*state_, request));
    return;
  }
  auto origin = request.find(http::field::origin);
  if (origin == request.end() ||
      !state_->origins.allows(std::string_view(origin->value().data(), origin->value().size()))) {
    ++state_->metrics.websocket_refused;
    HttpResponse refused{http::status::forbidden, request.version()};
    refused.set(http::field::server, "lumara");
    refused.set(http::field::content_type, "text/plain; charset=utf-8");
    refused.body() = "Origin not allowed\n";
    refused.keep_alive(false);
    refused.prepare_payload();
    write(std::move(refused));
    return;
  }
  stream_.expires_never();
  log_access(request, 101, 0);
  std::make_shared<PageSession>(stream_.release_socket(), state_)->run(parser_->release());
}

void HttpSession::write(HttpResponse response) {
  if (parser_) log_access(parser_->get(), response.result_int(), response.body().size());
  response_ = std::make_shared<HttpResponse>(std::move(response));
  bool keep_alive = response_->keep_alive();
  http::async_write(
      stream_, *response_,
      beast::bind_front_handler(&HttpSession::on_write, shared_from_this(), keep_alive));
}

void HttpSession::on_write(bool keep_alive, beast::error_code error, size_t) {
  response_.reset();
  if (error) return;
  if (!keep_alive) return close();
  read_next();
}

void HttpSession::close() {
  beast::error_code ignored;
  stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
}

}  // namespace host::web
