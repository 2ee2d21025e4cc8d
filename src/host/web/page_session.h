#pragma once
// The WebSocket of one open page: reads the page's messages, starts its document on hello,
// passes events and calls on, and writes what the document sends, one message at a time, on
// the connection's own strand.

#include <chrono>
#include <list>
#include <memory>
#include <string>

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "host/web/access_check.h"
#include "host/web/page_sink.h"
#include "host/web/protocol/page_message.h"
#include "host/web/rate_limiter.h"
#include "host/web/server_state.h"

namespace host::web {

class DocumentRunner;

class PageSession : public std::enable_shared_from_this<PageSession>, public PageSink {
 public:
  // access: what the check said of the socket's upgrade request (its client and user).
  PageSession(boost::asio::ip::tcp::socket&& socket, std::shared_ptr<ServerState> state,
              Access access);
  ~PageSession() override;

  // Completes the WebSocket handshake of request and starts reading.
  void run(const boost::beast::http::request<boost::beast::http::string_body>& request);

  // PageSink: safe from any thread.
  void send(std::string message) override;
  void set_busy(bool busy) override;
  void close(std::string_view reason) override;
  // The server stops: the page is told so with close code 1001 and its document goes.
  void going_away();

 private:
  void on_accept(boost::beast::error_code error);
  void read_next();
  void on_read(boost::beast::error_code error, size_t bytes);
  void handle(const std::string& text);
  void handle_hello(const Hello& hello);
  void refuse(const std::string& reason, bool reload = false);
  bool take_event_token();
  void queue(std::string message);
  void write_next();
  void on_write(boost::beast::error_code error, size_t bytes);
  void begin_close(std::string reason, boost::beast::websocket::close_code code =
                                           boost::beast::websocket::close_code::policy_error);
  bool resume(const Hello& hello, const std::string& address, const std::string& user);
  void arm_idle_timer();
  void show_busy(bool busy);
  // may_return: the connection dropped (the page did not leave and was not sent away), so its
  // document may wait for it to come back.
  void page_gone(bool may_return = false);

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  std::shared_ptr<ServerState> state_;
  boost::beast::flat_buffer buffer_;
  std::list<std::string> outbox_;  // empty while the page is idle: a list then holds nothing
  size_t outbox_bytes_ = 0;
  bool writing_ = false;
  bool closing_ = false;
  bool closed_ = false;
  // Set once a message was over the size limit: the page is being closed with 1009.
  bool dropping_message_ = false;
  std::string close_reason_;
  boost::beast::websocket::close_code close_code_ =
      boost::beast::websocket::close_code::policy_error;
  boost::asio::steady_timer idle_timer_;
  boost::asio::steady_timer busy_timer_;
  bool busy_ = false;
  bool busy_shown_ = false;
  RateLimiter event_rate_;
  std::shared_ptr<DocumentRunner> runner_;
  Access access_;
  std::string token_;  // the page token this socket holds, until it goes
};

}  // namespace host::web
