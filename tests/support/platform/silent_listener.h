#pragma once
// A TCP listener on 127.0.0.1 that lets clients connect and never answers them: a server that
// hangs during the login. The kernel completes the connections from the listen backlog.

#include <cstdint>

namespace lumara::testing {

class SilentListener {
 public:
  SilentListener();  // binds 127.0.0.1 on a free port; throws std::runtime_error on failure
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  uint16_t port() const { return port_; }
  // Stops listening: the connections still waiting in the backlog are reset, so a client
  // hanging in its login fails at once instead of at its time-out.
  void close();

 private:
  int socket_ = -1;
  uint16_t port_ = 0;
};

}  // namespace lumara::testing
