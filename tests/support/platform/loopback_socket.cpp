/*
 * Creates the socket the loopback test servers share; on success the caller owns the descriptor
 * and must close it.
 */
#include "support/platform/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace lumara::testing {

BoundSocket bind_loopback(int backlog) {
  BoundSocket bound;
  bound.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (bound.fd < 0) {
    throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
  // back. The chain stops at the first failure, which keeps errno for the message.
  if (::bind(bound.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      (backlog > 0 && ::listen(bound.fd, backlog) != 0) ||
      ::getsockname(bound.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::string error = std::strerror(errno);
    ::close(bound.fd);
    throw std::runtime_error("cannot bind 127.0.0.1: " + error);
  }
  bound.port = ntohs(address.sin_port);
  return bound;
}

}  // namespace lumara::testing
