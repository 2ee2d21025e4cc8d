/*
 * Holds a listening socket that is never accepted from.
 */
#include "support/platform/silent_listener.h"

#include <unistd.h>

#include "support/platform/loopback_socket.h"

namespace lumara::testing {

SilentListener::SilentListener() {
  BoundSocket bound = bind_loopback(16);
  socket_ = bound.fd;
  port_ = bound.port;
}

SilentListener::~SilentListener() {
  close();
}

void SilentListener::close() {
  if (socket_ >= 0) {
    ::close(socket_);
    // Lets the destructor call close() again without closing a descriptor number that was since
    // reused.
    socket_ = -1;
  }
}

}  // namespace lumara::testing
