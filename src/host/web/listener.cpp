/*
 * Opens the listening socket and runs an endless accept loop, in which each accepted socket starts
 * an HttpSession and the next accept is armed. Pending work holds a shared pointer to the
 * listener, so it must be owned by one before run or stop.
 */
#include "host/web/listener.h"

#include <boost/asio/strand.hpp>
#include <boost/beast/core/bind_handler.hpp>

#include "host/web/http_session.h"

namespace host::web {

namespace net = boost::asio;
using net::ip::tcp;

Listener::Listener(net::io_context& io, const tcp::endpoint& endpoint,
                   std::shared_ptr<ServerState> state, ListenerRole role)
    : io_(io), acceptor_(net::make_strand(io)), state_(std::move(state)), role_(role) {
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(net::socket_base::max_listen_connections);
}

// Closing is posted to the acceptor's strand, so it cannot run alongside on_accept.
void Listener::stop() {
  net::post(acceptor_.get_executor(), [self = shared_from_this()] {
    boost::system::error_code ignored;
    self->acceptor_.close(ignored);
  });
}

void Listener::accept_next() {
  acceptor_.async_accept(net::make_strand(io_), boost::beast::bind_front_handler(
                                                    &Listener::on_accept, shared_from_this()));
}

void Listener::on_accept(boost::system::error_code error, tcp::socket socket) {
  // An accept may have succeeded just before the close, so the open check is needed as well to end
  // the loop.
  if (error == net::error::operation_aborted || !acceptor_.is_open()) {
    return;
  }
  if (!error) {
    std::make_shared<HttpSession>(std::move(socket), state_, role_)->run();
  }
  accept_next();
}

}  // namespace host::web
