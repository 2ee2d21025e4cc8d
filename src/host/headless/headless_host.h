#pragma once
// A host with no screen: makes one document through the component library, shows it with a
// fixed address, feeds it scripted events on this thread, and dumps what it has drawn.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/component/component_library.h"
#include "host/headless/headless_site.h"
#include "host/headless/scripted_event.h"

namespace host::headless {

class HeadlessHost {
 public:
  // Creates the document and gives it its site; raises lumara::host::ComponentError.
  HeadlessHost(const lumara::host::ComponentLibrary& library, const HeadlessSiteOptions& options,
               platform::settings::Settings settings);
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Runs the start-up handler.
  void show();
  // Delivers one user event. Returns false when the document dropped it (no such control, or
  // one that does not take the event).
  bool fire(const lumara::UserEvent& event);
  // Calls the document's view_form through its dispatch interface, as a page script does.
  void call(const ViewFormCall& call);

  // Descriptions of the run-time errors that escaped a handler, in order.
  const std::vector<std::string>& unhandled() const { return unhandled_; }
  const HeadlessSite& site() const { return site_; }

  // {"controls", "message_boxes", "members", "queries" (when tracing), "unhandled" (when any)}.
  nlohmann::json dump() const;

 private:
  void record_escaped_error(const std::string& handler, std::string description);

  HeadlessSite site_;
  bool trace_queries_;
  lumara::host::ComPtr<lumara::IDocumentObject> document_;
  std::vector<std::string> unhandled_;
};

}  // namespace host::headless
