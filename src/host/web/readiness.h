#pragma once
// Whether this host should get new pages: every repository the settings list answered a
// trivial query within a bound. Probes run on a thread of their own; asking never waits for
// them, it gets the last verdict and, when that is older than the cache time, starts a new
// round.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/settings/settings.h"

namespace host::web {

class Readiness {
 public:
  using Clock = std::chrono::steady_clock;

  // The first round starts at once.
  Readiness(std::shared_ptr<const platform::settings::Settings> settings,
            std::chrono::seconds cache_for, std::chrono::seconds bound);
  ~Readiness();  // waits for a round in progress (at most about the bound)
  Readiness(const Readiness&) = delete;
  Readiness& operator=(const Readiness&) = delete;

  struct Verdict {
    bool ready = false;
    std::string reason;  // for the answer's body: no names, no driver texts
  };
  Verdict verdict();

 private:
  void run();

  std::shared_ptr<const platform::settings::Settings> settings_;
  std::chrono::seconds cache_for_;
  std::chrono::seconds bound_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool wanted_ = true;
  std::optional<Verdict> last_;
  Clock::time_point last_at_;
  std::string failing_;  // what the last round logged, on the worker only
  std::thread worker_;
};

}  // namespace host::web
