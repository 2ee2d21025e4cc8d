#pragma once
// Hands freed heap memory back to the system once the server has gone quiet. The C library
// keeps what the document threads freed for reuse, spread over its per-thread arenas; after a
// busy spell with no page left open, that memory would otherwise stay with the process.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include "host/web/metrics.h"

namespace host::web {

class MemoryReturn : public std::enable_shared_from_this<MemoryReturn> {
 public:
  // The executor should be a strand: the checks and stop() run on it. before_return runs on
  // each return, first: what the server lets go of when quiet (say, expired page tokens) is then
  // handed back with the rest.
  MemoryReturn(const boost::asio::any_io_executor& executor, Metrics& metrics,
               std::chrono::milliseconds check_every, std::function<void()> before_return = {});

  // Checks the counters every period until stop(): when no page and no document is open and
  // documents have come and gone since the last return, the freed memory is given back.
  void start();
  void stop();

  // One check, as the timer makes it: true when the memory was handed back.
  bool return_if_quiet();

 private:
  void arm();

  boost::asio::steady_timer timer_;
  Metrics& metrics_;
  std::chrono::milliseconds period_;
  std::function<void()> before_return_;
  int64_t closed_at_last_return_ = 0;
  bool stopped_ = false;
};

// Caps how many heap arenas the C library keeps for the process's threads (0 leaves its own
// default). Each document thread otherwise gets an arena of its own, and every arena holds on to
// its share of freed memory. The MALLOC_ARENA_MAX environment variable, when set, wins.
void limit_heap_arenas(int arenas);

}  // namespace host::web
