/*
 * Counts connections on a background thread that polls the listening socket and a stop pipe
 * together. The destructor writes one byte to the pipe to wake the thread, joins it, and only then
 * closes the descriptors the thread uses.
 */
#include "support/platform/counting_listener.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "support/platform/loopback_socket.h"

namespace lumara::testing {

CountingListener::CountingListener() {
  BoundSocket bound = bind_loopback(64);
  socket_ = bound.fd;
  port_ = bound.port;
  if (::pipe2(stop_pipe_, O_CLOEXEC) != 0) {
    // The text is taken before close, which may change errno. The destructor does not run when a
    // constructor throws, so the socket is closed here.
    std::string error = std::strerror(errno);
    ::close(socket_);
    throw std::runtime_error("pipe: " + error);
  }
  thread_ = std::thread([this] { accept_until_stopped(); });
}

CountingListener::~CountingListener() {
  char stop = 1;
  (void)!::write(stop_pipe_[1], &stop, 1);
  thread_.join();
  ::close(socket_);
  ::close(stop_pipe_[0]);
  ::close(stop_pipe_[1]);
}

int CountingListener::connections() const {
  tcp_info info{};
  socklen_t length = sizeof info;
  // For a listening socket the kernel reports the length of its accept queue here.
  int waiting = ::getsockopt(socket_, IPPROTO_TCP, TCP_INFO, &info, &length) == 0
                    ? static_cast<int>(info.tcpi_unacked)
                    : 0;
  return connections_.load() + waiting;
}

void CountingListener::accept_until_stopped() {
  while (true) {
    pollfd fds[2] = {{socket_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    // After an interrupted poll both revents are still 0 from the initialiser, so the loop simply
    // polls again.
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
      return;
    }
    if (fds[1].revents != 0) {
      return;
    }
    if ((fds[0].revents & POLLIN) == 0) {
      continue;
    }
    int client = ::accept(socket_, nullptr, nullptr);
    if (client < 0) {
      continue;
    }
    ++connections_;
    ::close(client);
  }
}

}  // namespace lumara::testing
