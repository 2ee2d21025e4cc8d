#pragma once
// A token bucket: up to `per_second` events in any second, bursts up to the same number.

#include <algorithm>
#include <chrono>

namespace host::web {

class RateLimiter {
 public:
  explicit RateLimiter(double per_second)
      : rate_(per_second), tokens_(per_second), last_(std::chrono::steady_clock::now()) {}

  // True when one more event may pass now.
  bool take(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now()) {
    std::chrono::duration<double> elapsed = now - last_;
    last_ = now;
    tokens_ = std::min(rate_, tokens_ + elapsed.count() * rate_);
    if (tokens_ < 1.0) {
      return false;
    }
    tokens_ -= 1.0;
    return true;
  }

 private:
  double rate_;
  double tokens_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace host::web
