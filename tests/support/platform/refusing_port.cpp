/*
 * Binds with backlog 0, so listen is skipped and the port stays taken until the destructor closes
 * it.
 */
#include "support/platform/refusing_port.h"

#include <unistd.h>

#include "support/platform/loopback_socket.h"

namespace lumara::testing {

RefusingPort::RefusingPort() {
  BoundSocket bound = bind_loopback(0);
  socket_ = bound.fd;
  port_ = bound.port;
}

RefusingPort::~RefusingPort() {
  ::close(socket_);
}

}  // namespace lumara::testing
