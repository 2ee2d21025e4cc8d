/*
 * Keeps one cached verdict that a single worker thread renews on demand. verdict() reads the cache
 * and, when it is missing or too old, sets wanted_ and wakes run(), which probes the repositories
 * and stores the new verdict with its time. The mutex guards the two flags, the verdict and its
 * time.
 */
#include "host/web/readiness.h"

#include <spdlog/spdlog.h>

#include "host/probe/repository_probe.h"
#include "host/web/log_safety.h"

namespace host::web {

Readiness::Readiness(std::shared_ptr<const platform::settings::Settings> settings,
                     std::chrono::seconds cache_for, std::chrono::seconds bound)
    : settings_(std::move(settings)), cache_for_(cache_for), bound_(bound) {
  // wanted_ starts as true, so the worker begins its first round without being woken.
  worker_ = std::thread([this] { run(); });
}

Readiness::~Readiness() {
  {
    // Setting the flag under the mutex keeps the worker from missing the wake between testing its
    // condition and falling asleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

Readiness::Verdict Readiness::verdict() {
  std::lock_guard lock(mutex_);
  if (!last_ || Clock::now() - last_at_ >= cache_for_) {
    wanted_ = true;
    wake_.notify_all();
  }
  if (!last_) {
    return {false, "the repositories have not been tried yet"};
  }
  return *last_;
}

void Readiness::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || wanted_; });
    if (stop_) {
      return;
    }
    wanted_ = false;
    // Probing can take as long as the bound, so the mutex is released to let verdict() answer
    // meanwhile.
    lock.unlock();
    std::vector<probe::ProbeResult> results = probe::probe_all(*settings_, bound_);
    size_t failed = 0;
    std::string failing;
    for (const probe::ProbeResult& result : results) {
      if (result.answered) {
        continue;
      }
      ++failed;
      failing += std::string(probe::kind_name(result.repository.kind)) + " " +
                 result.repository.name + ": " + without_secrets(result.problem) + "; ";
    }
    // Said once when it changes, not at every round.
    if (failing != failing_) {
      if (failing.empty()) {
        spdlog::info("ready: every listed repository answered");
      } else {
        // Each entry ends in "; ", and the last two characters are cut off.
        spdlog::warn("not ready: {}", failing.substr(0, failing.size() - 2));
      }
      failing_ = failing;
    }
    Verdict verdict{failed == 0, {}};
    // An empty list counts as ready: "0 of 0 repositories answered".
    verdict.reason = failed == 0
                         ? std::to_string(results.size()) + " of " +
                               std::to_string(results.size()) + " repositories answered"
                         : std::to_string(failed) + " of " + std::to_string(results.size()) +
                               " repositories did not answer";
    lock.lock();
    last_ = verdict;
    last_at_ = Clock::now();
  }
}

}  // namespace host::web
