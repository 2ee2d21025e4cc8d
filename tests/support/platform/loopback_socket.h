#pragma once
// A TCP socket bound to 127.0.0.1 on a port the system picks: the start of the test servers
// that stand in for a database (silent, counting, refusing).

#include <cstdint>

namespace lumara::testing {

struct BoundSocket {
  int fd = -1;
  uint16_t port = 0;
};

// Binds, then listens with `backlog` unless it is 0 (a bound port that refuses connections).
// Throws std::runtime_error on failure.
BoundSocket bind_loopback(int backlog);

}  // namespace lumara::testing
