#pragma once
// A port on 127.0.0.1 that refuses connections: a socket holds it bound without listening, so
// no other socket can start listening on it while this object lives (unlike a port that was
// merely free a moment ago).

#include <cstdint>

namespace lumara::testing {

class RefusingPort {
 public:
  RefusingPort();  // binds 127.0.0.1 on a free port; throws std::runtime_error on failure
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  uint16_t port() const { return port_; }

 private:
  int socket_ = -1;
  uint16_t port_ = 0;
};

}  // namespace lumara::testing
