#pragma once
// The web host's counters, shared by every page and read by /metrics.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "host/web/latency_histogram.h"

namespace host::web {

struct Metrics {
  std::atomic<int64_t> open_documents{0};
  std::atomic<int64_t> documents_closed{0};
  std::atomic<int64_t> open_pages{0};  // page connections (WebSocket) alive now
  std::atomic<int64_t> memory_returns{0};
  std::atomic<int64_t> documents_opened{0};
  std::atomic<int64_t> documents_refused{0};
  std::atomic<int64_t> events{0};
  std::atomic<int64_t> events_dropped{0};
  std::atomic<int64_t> escaped_errors{0};
  std::atomic<int64_t> message_boxes{0};
  std::atomic<int64_t> open_message_boxes{0};
  std::atomic<int64_t> page_calls{0};
  std::atomic<int64_t> messages_dropped{0};
  std::atomic<int64_t> batches_sent{0};
  std::atomic<int64_t> bytes_sent{0};
  std::atomic<int64_t> pages_closed_for_back_pressure{0};
  std::atomic<int64_t> render_nanoseconds{0};
  std::atomic<int64_t> renders{0};
  std::atomic<int64_t> database_nanoseconds{0};
  std::atomic<int64_t> websocket_refused{0};
  std::atomic<int64_t> documents_ended_for_size{0};
  std::atomic<int64_t> pages_resumed{0};      // pages that came back to their document
  std::atomic<int64_t> documents_expired{0};  // documents whose page did not come back

  // From a page's hello to its first drawing handed to the page (message boxes excluded).
  LatencyHistogram open_to_drawn;
  // A tab selection's event, from its delivery to the document to its changes sent.
  LatencyHistogram tab_switch;
  // Each wait for the database (a connection, a query, a fetch).
  LatencyHistogram database_wait;

  void add_render_time(std::chrono::nanoseconds t) {
    render_nanoseconds += t.count();
    ++renders;
  }
  void add_database_time(std::chrono::nanoseconds t) {
    database_nanoseconds += t.count();
    database_wait.observe(t);
  }

  // The counters, the histograms, the build and the process figures in the Prometheus text
  // format.
  // The text of /metrics; idle_pooled_connections: the database connections the pool keeps
  // idle now (0 without a pool).
  std::string to_text(size_t idle_pooled_connections) const;
};

}  // namespace host::web
