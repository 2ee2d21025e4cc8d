#include "host/web/http_session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/websocket.hpp>

#include "host/web/http_routes.h"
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
  if (beast::websocket::is_upgrade(request)) return upgrade();
  write(respond(*state_, request));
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
  std::make_shared<PageSession>(stream_.release_socket(), state_)->run(parser_->release());
}

void HttpSession::write(HttpResponse response) {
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
