/*
 * Keeps the total and the counts per address under one mutex, so that checking a limit and
 * counting the document are one step. Each successful admit needs one release, which wakes whoever
 * waits for the total to reach zero.
 */
#include "host/web/document_limits.h"

namespace host::web {

std::optional<std::string> DocumentLimits::admit(const std::string& address) {
  std::lock_guard lock(mutex_);
  if (total_ >= max_total_) {
    return "Too many documents are open; try again later";
  }
  int& here = per_address_[address];
  if (here >= max_per_address_) {
    // With a limit of zero, operator[] has just made this entry; erasing it keeps refused
    // addresses from piling up.
    if (here == 0) {
      per_address_.erase(address);
    }
    return "Too many documents are open for this address; try again later";
  }
  ++here;
  ++total_;
  return std::nullopt;
}

void DocumentLimits::release(const std::string& address) {
  std::lock_guard lock(mutex_);
  auto it = per_address_.find(address);
  if (it == per_address_.end()) {
    return;
  }
  if (--it->second == 0) {
    per_address_.erase(it);
  }
  --total_;
  changed_.notify_all();
}

bool DocumentLimits::wait_until_none(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return total_ == 0; });
}

}  // namespace host::web
