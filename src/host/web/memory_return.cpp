/*
 * Wakes on a timer, compares the count of closed documents with the one noted at the last return,
 * and trims the heap when it has moved and nothing is open. Each pending wait holds a shared
 * pointer to its object, which so lives until stop() ends the chain.
 */
#include "host/web/memory_return.h"

#include <malloc.h>

#include <cstdlib>
#include <utility>

#include <spdlog/spdlog.h>
#include <boost/asio/post.hpp>

namespace host::web {

MemoryReturn::MemoryReturn(const boost::asio::any_io_executor& executor, Metrics& metrics,
                           std::chrono::milliseconds check_every,
                           std::function<void()> before_return)
    : timer_(executor),
      metrics_(metrics),
      period_(check_every),
      before_return_(std::move(before_return)) {}

void MemoryReturn::start() {
  closed_at_last_return_ = metrics_.documents_closed.load();
  arm();
}

void MemoryReturn::stop() {
  // Any thread may stop the server; the timer is touched only on its own strand.
  boost::asio::post(timer_.get_executor(), [self = shared_from_this()] {
    // Cancelling misses a wait that has already expired with its handler queued; the flag keeps
    // that handler from arming again.
    self->stopped_ = true;
    self->timer_.cancel();
  });
}

void MemoryReturn::arm() {
  timer_.expires_after(period_);
  timer_.async_wait([self = shared_from_this()](boost::system::error_code error) {
    if (error || self->stopped_) {
      return;
    }
    self->return_if_quiet();
    self->arm();
  });
}

bool MemoryReturn::return_if_quiet() {
  int64_t closed = metrics_.documents_closed.load();
  if (closed == closed_at_last_return_) {
    return false;
  }
  // The noted count is left alone here: with 5 noted, 7 closed and one page open, a later quiet
  // check still finds 7 against 5 and trims.
  if (metrics_.open_documents.load() != 0 || metrics_.open_pages.load() != 0) {
    return false;
  }
  closed_at_last_return_ = closed;
  if (before_return_) {
    before_return_();
  }
  malloc_trim(0);
  ++metrics_.memory_returns;
  spdlog::debug("freed memory handed back after {} closed documents", closed);
  return true;
}

void limit_heap_arenas(int arenas) {
  if (arenas <= 0 || std::getenv("MALLOC_ARENA_MAX") != nullptr) {
    return;
  }
  // Arenas that already exist stay, so the cap has to come before the threads start.
  mallopt(M_ARENA_MAX, arenas);
}

}  // namespace host::web
