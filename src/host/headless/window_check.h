#pragma once
// Draws one window headless the way a user would see all of it: the main view, then every tab
// of the main tab control in turn, and reports what was drawn and what went wrong.

#include <chrono>
#include <string>
#include <vector>

#include "host/component/component_library.h"
#include "host/headless/headless_site.h"

namespace host::headless {

struct TabPageCheck {
  int tab = 0;
  std::string caption;
  int controls = 0;                        // loaded page elements after the tab was drawn
  std::vector<std::string> message_boxes;  // shown while this tab was drawn
  std::vector<std::string> unhandled;
};

struct WindowCheck {
  int controls = 0;  // loaded elements of the main view plus those of every tab page
  std::vector<TabPageCheck> tabs;
  std::vector<std::string> message_boxes;  // every box, in the order shown
  std::vector<std::string> unhandled;      // run-time errors that escaped a handler
  bool main_view_done = false;             // the view driver finished its control loop
  std::chrono::microseconds time{0};
  std::string failure;  // the document could not be made at all (component error)

  // The main view finished, every tab drew, no box and no escaped error.
  bool drawn_in_full() const;
  bool failed() const;  // a box, an escaped error or no document
};

// One fresh document for the window; runs on the calling thread.
WindowCheck check_window(const lumara::host::ComponentLibrary& library,
                         const HeadlessSiteOptions& site,
                         const platform::settings::Settings& settings);

}  // namespace host::headless
