#pragma once
// Accepts connections and gives each its own strand and HTTP session.

#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "host/web/http_routes.h"
#include "host/web/server_state.h"

namespace host::web {

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  // Binds and listens at once; throws boost::system::system_error when it cannot.
  Listener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
           std::shared_ptr<ServerState> state, ListenerRole role = ListenerRole::Main);
  void run() { accept_next(); }
  void stop();
  uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  void accept_next();
  void on_accept(boost::system::error_code error, boost::asio::ip::tcp::socket socket);

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::shared_ptr<ServerState> state_;
  ListenerRole role_;
};

}  // namespace host::web
