#pragma once

#include <string>
#include <string_view>

namespace host::web {

// The page end of a document: the WebSocket session of the page. Called from the document's
// thread; implementations hand the work to their own I/O strand.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void send(std::string message) = 0;
  // A call or event is running (true) or has ended or waits for the user (false). The page is
  // told "busy" only when a run lasts long enough to be noticed.
  virtual void set_busy(bool busy) = 0;
  // Closes the page's connection (too slow, or the document is gone).
  virtual void close(std::string_view reason) = 0;
};

}  // namespace host::web
