/*
 * Sorts measured times into buckets by upper bound and writes them out as running totals, while
 * other threads may go on adding.
 */
#include "host/web/latency_histogram.h"

#include <fmt/format.h>

namespace host::web {

void LatencyHistogram::observe(std::chrono::nanoseconds took) {
  int64_t ns = std::max<int64_t>(0, took.count());
  double s = static_cast<double>(ns) / 1e9;
  size_t bucket = 0;
  // Bounds are inclusive: 5 ms stops at index 2, while 31 s passes every bound and lands in the
  // extra last slot.
  while (bucket < kBounds.size() && s > kBounds[bucket]) {
    ++bucket;
  }
  ++counts_[bucket];
  sum_nanoseconds_ += ns;
}

void LatencyHistogram::append_text(std::string& out, const char* name, const char* help) const {
  out += fmt::format("# HELP {0} {1}\n# TYPE {0} histogram\n", name, help);
  // Read each bucket once, so the cumulative counts never go down within one answer.
  int64_t cumulative = 0;
  for (size_t i = 0; i < kBounds.size(); ++i) {
    cumulative += counts_[i].load();
    out += fmt::format("{}_bucket{{le=\"{}\"}} {}\n", name, kBounds[i], cumulative);
  }
  cumulative += counts_[kBounds.size()].load();
  // The +Inf bucket and the count print the same number, so they agree even while observe runs.
  out += fmt::format("{0}_bucket{{le=\"+Inf\"}} {1}\n{0}_sum {2:.6f}\n{0}_count {1}\n", name,
                     cumulative, static_cast<double>(sum_nanoseconds_.load()) / 1e9);
}

}  // namespace host::web
