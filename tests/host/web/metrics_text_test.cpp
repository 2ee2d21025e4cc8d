// /metrics in the Prometheus text format: histograms, the build and the process figures.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include "host/web/latency_histogram.h"
#include "host/web/metrics.h"
#include "host/web/process_figures.h"

namespace host::web {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The value of one sample line ("name{labels} value") of the text, or -1 when it is missing.
double sample(const std::string& text, const std::string& series) {
  size_t at = text.find("\n" + series + " ");
  if (at == std::string::npos) {
    return -1;
  }
  return std::stod(text.substr(at + series.size() + 2));
}

TEST(LatencyHistogramTest, BucketsAreCumulativeAndABoundBelongsToItsBucket) {
  LatencyHistogram h;
  h.observe(milliseconds(1));     // exactly on the first bound
  h.observe(microseconds(1001));  // just above it
  h.observe(milliseconds(400));
  h.observe(seconds(40));                   // above every bound
  h.observe(std::chrono::nanoseconds(-5));  // a clock step back counts as nothing
  std::string text = "\n";
  h.append_text(text, "x_seconds", "Help.");
  EXPECT_NE(text.find("# TYPE x_seconds histogram\n"), std::string::npos) << text;
  EXPECT_EQ(sample(text, "x_seconds_bucket{le=\"0.001\"}"), 2) << text;
  EXPECT_EQ(sample(text, "x_seconds_bucket{le=\"0.0025\"}"), 3) << text;
  EXPECT_EQ(sample(text, "x_seconds_bucket{le=\"0.25\"}"), 3) << text;
  EXPECT_EQ(sample(text, "x_seconds_bucket{le=\"0.5\"}"), 4) << text;
  EXPECT_EQ(sample(text, "x_seconds_bucket{le=\"30\"}"), 4) << text;
  EXPECT_EQ(sample(text, "x_seconds_bucket{le=\"+Inf\"}"), 5) << text;
  EXPECT_EQ(sample(text, "x_seconds_count"), 5) << text;
  EXPECT_NEAR(sample(text, "x_seconds_sum"), 40.402001, 1e-6) << text;
}

TEST(ProcessFiguresTest, FollowTheProcessItself) {
  ProcessFigures before = read_process_figures();
  ASSERT_TRUE(before.resident_bytes && before.open_descriptors && before.threads);
  EXPECT_GT(*before.resident_bytes, 1 << 20);

  int descriptor = open("/dev/null", O_RDONLY);
  ASSERT_GE(descriptor, 0);
  std::mutex mutex;
  std::condition_variable release;
  bool done = false;
  std::thread waiting([&] {
    std::unique_lock lock(mutex);
    release.wait(lock, [&] { return done; });
  });
  ProcessFigures during = read_process_figures();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  release.notify_all();
  waiting.join();
  close(descriptor);
  // Another thread of the test program may come and go; these two are ours.
  EXPECT_EQ(*during.open_descriptors, *before.open_descriptors + 1);
  EXPECT_EQ(*during.threads, *before.threads + 1);
}

TEST(MetricsTextTest, EverySampleLineIsWellFormedAndNamesTheBuild) {
  Metrics metrics;
  metrics.add_database_time(milliseconds(3));
  metrics.tab_switch.observe(milliseconds(20));
  std::string text = metrics.to_text(3);
  EXPECT_EQ(sample("\n" + text, "lumara_pool_idle_connections"), 3);
  EXPECT_EQ(sample("\n" + text, "lumara_build_info{version=\"" LUMARA_VERSION "\"}"), 1);
  EXPECT_EQ(sample("\n" + text, "lumara_database_wait_seconds_count"), 1);
  EXPECT_EQ(sample("\n" + text, "lumara_tab_switch_seconds_bucket{le=\"0.025\"}"), 1);
  EXPECT_EQ(sample("\n" + text, "lumara_open_to_drawn_seconds_count"), 0);
  EXPECT_GT(sample("\n" + text, "process_open_fds"), 0);
  // The exposition format: comments, or a name with optional labels and a number.
  static const std::regex kLine(
      R"((# (HELP|TYPE) [a-z_]+ .+)|([a-z_]+(\{[a-z]+="[^"]*"\})? (-?[0-9.e+-]+|\+Inf)))");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the text ends with a line break";
    std::string line = text.substr(start, end - start);
    EXPECT_TRUE(std::regex_match(line, kLine)) << line;
    start = end + 1;
  }
}

}  // namespace
}  // namespace host::web
