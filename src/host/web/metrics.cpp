/*
 * Builds the whole metrics text in one string, from the shared atomic counters, the histograms,
 * the process figures and the heap's state at that moment. Nothing is locked: each counter is
 * loaded on its own while other threads go on counting, so the figures of one answer may be
 * slightly out of step with each other. Single values go through one helper, while histograms and
 * process figures append their own lines.
 */
#include "host/web/metrics.h"

#include <malloc.h>

#include <fmt/format.h>

#include "host/web/process_figures.h"

namespace host::web {

namespace {

// Writes a metric that has one sample and no labels. The value comes ready as text, so whole
// counts and decimal seconds share this helper: name "x" with value "3" ends in the line "x 3".
// Name and help go in unescaped, so neither may hold a line break.
void append(std::string& out, const char* name, const char* type, const char* help,
            const std::string& value) {
  out += fmt::format("# HELP {0} {1}\n# TYPE {0} {2}\n{0} {3}\n", name, help, type, value);
}

// Bytes the program holds on the heap now, in every arena and in chunks of their own. What the
// allocator keeps for reuse in its arenas is not counted; what each thread's cache keeps (up to
// some 200 KiB a thread) is, as the C library counts those chunks as in use.
size_t heap_live_bytes() {
  // The fields of mallinfo2 are size_t; those of the older mallinfo are int and wrap on a large
  // heap. uordblks covers the arenas and hblkhd the chunks mapped on their own, so 30 MiB and 4
  // MiB give 34 MiB.
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Counters hold whole nanoseconds, so that adding to them stays exact; only the text is in
// seconds, to the microsecond: 1,500,000 becomes "0.001500", and 400 shows as "0.000000".
std::string seconds(int64_t nanoseconds) {
  return fmt::format("{:.6f}", static_cast<double>(nanoseconds) / 1e9);
}

}  // namespace

std::string Metrics::to_text(size_t idle_pooled_connections) const {
  std::string out;
  append(out, "lumara_open_documents", "gauge", "Documents open in pages now.",
         std::to_string(open_documents.load()));
  append(out, "lumara_documents_opened_total", "counter", "Documents created for pages.",
         std::to_string(documents_opened.load()));
  append(out, "lumara_documents_refused_total", "counter",
         "Pages refused a document by the document limits.",
         std::to_string(documents_refused.load()));
  append(out, "lumara_pages_resumed_total", "counter",
         "Pages that came back to their document after their connection dropped.",
         std::to_string(pages_resumed.load()));
  append(out, "lumara_documents_expired_total", "counter",
         "Documents closed because their page did not come back within the grace period.",
         std::to_string(documents_expired.load()));
  append(out, "lumara_events_total", "counter", "User events delivered to documents.",
         std::to_string(events.load()));
  // A resize over the rate limit counts here as well; PageSession answers a page call over the
  // limit with a failed result instead.
  append(out, "lumara_events_dropped_total", "counter",
         "User events dropped (unknown, hidden or unloaded control, echo, rate limit).",
         std::to_string(events_dropped.load()));
  append(out, "lumara_escaped_errors_total", "counter",
         "Run-time errors that escaped an event handler.", std::to_string(escaped_errors.load()));
  append(out, "lumara_message_boxes_total", "counter", "Message boxes shown.",
         std::to_string(message_boxes.load()));
  append(out, "lumara_open_message_boxes", "gauge", "Message boxes waiting for their page.",
         std::to_string(open_message_boxes.load()));
  append(out, "lumara_page_calls_total", "counter", "Page-script calls into documents.",
         std::to_string(page_calls.load()));
  // Oversized and binary messages count here too, as do a second hello and anything sent before
  // the first.
  append(out, "lumara_messages_dropped_total", "counter",
         "Page messages dropped as unknown or malformed.", std::to_string(messages_dropped.load()));
  append(out, "lumara_batches_sent_total", "counter", "Change batches sent to pages.",
         std::to_string(batches_sent.load()));
  append(out, "lumara_bytes_sent_total", "counter", "Bytes of WebSocket messages sent to pages.",
         std::to_string(bytes_sent.load()));
  append(out, "lumara_pages_closed_for_back_pressure_total", "counter",
         "Pages closed because they did not keep up with their changes.",
         std::to_string(pages_closed_for_back_pressure.load()));
  // add_render_time raises this sum and the count below together, so their quotient is the mean: 3
  // seconds over 200 renders is 15 ms.
  append(out, "lumara_render_seconds_total", "counter",
         "Time documents spent in calls and events (message boxes excluded).",
         seconds(render_nanoseconds.load()));
  append(out, "lumara_renders_total", "counter", "Calls and events run in documents.",
         std::to_string(renders.load()));
  append(out, "lumara_database_seconds_total", "counter",
         "Time documents spent waiting for the database.", seconds(database_nanoseconds.load()));
  append(out, "lumara_websocket_refused_total", "counter",
         "Page sockets refused (origin, access check or page token).",
         std::to_string(websocket_refused.load()));
  append(out, "lumara_documents_ended_for_size_total", "counter",
         "Documents ended because their window passed the control or change limit.",
         std::to_string(documents_ended_for_size.load()));
  append(out, "lumara_documents_closed_total", "counter", "Documents closed and freed.",
         std::to_string(documents_closed.load()));
  // Counted from a PageSession's construction to its destruction, so a socket still in its
  // handshake, or refused a document, is included.
  append(out, "lumara_open_pages", "gauge", "Page connections open now.",
         std::to_string(open_pages.load()));
  append(out, "lumara_pool_idle_connections", "gauge",
         "Database connections the pool keeps idle for reuse now.",
         std::to_string(idle_pooled_connections));
  append(out, "lumara_memory_returns_total", "counter",
         "Times freed memory was handed back to the system while the server was quiet.",
         std::to_string(memory_returns.load()));
  open_to_drawn.append_text(out, "lumara_open_to_drawn_seconds",
                            "From a page's hello to its first drawing sent to the page.");
  tab_switch.append_text(out, "lumara_tab_switch_seconds",
                         "From a tab selection's delivery to its changes sent to the page.");
  database_wait.append_text(out, "lumara_database_wait_seconds",
                            "Each wait for the database: a connection, a query or a fetch.");
  // Doubled braces come out as single ones, since fmt takes a lone brace for a placeholder. The
  // sample is a constant 1, as the version is carried by the label.
  out += fmt::format(
      "# HELP lumara_build_info The version of the running server.\n"
      "# TYPE lumara_build_info gauge\nlumara_build_info{{version=\"{}\"}} 1\n",
      LUMARA_VERSION);
  append_process_figures(out, read_process_figures());
  append(out, "lumara_heap_live_bytes", "gauge", "Heap bytes in use by the server now.",
         std::to_string(heap_live_bytes()));
  return out;
}

}  // namespace host::web
