#pragma once
// One headless Chromium kept running for many screenshots, driven over its DevTools pipe (no
// port is opened). Each caller thread gets a tab of its own, so several pages are drawn at
// once in the one browser.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace host::web {

struct PageShot {
  std::filesystem::path html;  // a local file
  int width = 800;             // the viewport, in CSS pixels
  int height = 600;
  double scale = 1.0;  // of the image against the viewport (0.25: a quarter-size thumbnail)
};

class ChromiumSession {
 public:
  // Starts Chromium (a path, or a name looked up on PATH; empty: "chromium") in a fresh
  // profile. Throws std::runtime_error when it cannot start or does not answer.
  explicit ChromiumSession(const std::string& chromium,
                           std::chrono::seconds timeout = std::chrono::seconds(60));
  ~ChromiumSession();  // closes the browser and removes its profile
  ChromiumSession(const ChromiumSession&) = delete;
  ChromiumSession& operator=(const ChromiumSession&) = delete;

  // Loads the page in this thread's tab, waits until it says it has drawn, and returns the
  // PNG bytes. Throws std::runtime_error when the page fails, never draws or overruns.
  std::string screenshot(const PageShot& shot);

 private:
  nlohmann::json call(const std::string& method, nlohmann::json params,
                      const std::string& session = "");
  void wait_event(const std::string& session, const std::string& method,
                  std::chrono::steady_clock::time_point deadline);
  const std::string& tab_for_this_thread();
  void read_messages();
  void stop();

  std::chrono::seconds timeout_;
  std::filesystem::path profile_;
  pid_t child_ = -1;
  int to_browser_ = -1;
  int from_browser_ = -1;
  std::thread reader_;

  std::mutex write_mutex_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int next_id_ = 1;
  std::map<int, nlohmann::json> answers_;
  std::map<std::string, std::vector<std::string>> events_;  // by session
  std::map<std::thread::id, std::string> tabs_;             // each thread's session
  bool closed_ = false;
  std::atomic<bool> stopping_{false};
};

}  // namespace host::web
