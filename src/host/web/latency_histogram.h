#pragma once
// A latency histogram with fixed buckets, shared by threads without a lock, written in the
// Prometheus text format (cumulative buckets, sum and count).

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace host::web {

class LatencyHistogram {
 public:
  // Upper bounds of the buckets in seconds, from a millisecond to ten seconds.
  static constexpr std::array<double, 14> kBounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                                     0.25,  0.5,    1.0,   2.5,  5.0,   10.0, 30.0};

  void observe(std::chrono::nanoseconds took);

  // "# HELP", "# TYPE" and the name_bucket{le=...}, name_sum and name_count lines.
  void append_text(std::string& out, const char* name, const char* help) const;

 private:
  std::array<std::atomic<int64_t>, kBounds.size() + 1> counts_{};  // the last one: +Inf
  std::atomic<int64_t> sum_nanoseconds_{0};
};

}  // namespace host::web
