#pragma once
// Counts the documents open in pages, in total and per address, and refuses new ones past the
// limits.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace host::web {

class DocumentLimits {
 public:
  DocumentLimits(int max_total, int max_per_address)
      : max_total_(max_total), max_per_address_(max_per_address) {}

  // nullopt when a document for address may open (it is counted from now on), else the reason
  // for the page.
  std::optional<std::string> admit(const std::string& address);
  // The document admitted for address is gone.
  void release(const std::string& address);
  // Waits until every admitted document is gone; false when the time ran out first.
  bool wait_until_none(std::chrono::milliseconds timeout);

 private:
  int max_total_;
  int max_per_address_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int total_ = 0;
  std::map<std::string, int> per_address_;
};

}  // namespace host::web
