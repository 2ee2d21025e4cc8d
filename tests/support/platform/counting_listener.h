#pragma once
// A TCP listener on 127.0.0.1 that counts the connections made to it and closes each at once,
// so a client fails fast: where a test checks which host and port a driver really tried.

#include <atomic>
#include <cstdint>
#include <thread>

namespace lumara::testing {

class CountingListener {
 public:
  CountingListener();  // binds 127.0.0.1 on a free port; throws std::runtime_error on failure
  ~CountingListener();
  CountingListener(const CountingListener&) = delete;
  CountingListener& operator=(const CountingListener&) = delete;

  uint16_t port() const { return port_; }
  // Connections made so far: those accepted and those still waiting in the listen queue, so a
  // connection is counted as soon as the client's connect has returned.
  int connections() const;

 private:
  void accept_until_stopped();
  int socket_ = -1;
  int stop_pipe_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace lumara::testing
