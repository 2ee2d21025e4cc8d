#pragma once
// The report of `lumara check`: one entry per window of the repository, written as a table for
// people, JSON for tools, or JUnit XML for CI systems (one test case per window).

#include <string>
#include <vector>

#include "host/catalog/stored_window.h"
#include "host/headless/window_check.h"

namespace lumara::cli {

struct CheckedWindow {
  ::host::catalog::StoredWindow window;
  ::host::headless::WindowCheck check;  // empty when the row could not be drawn at all
  bool failed() const { return !window.problem.empty() || check.failed(); }
};

std::string check_table(const std::vector<CheckedWindow>& windows, const std::string& source);
std::string check_json(const std::vector<CheckedWindow>& windows, const std::string& source);
std::string check_junit(const std::vector<CheckedWindow>& windows, const std::string& source);

// A stored text made safe for a terminal: control characters (C0, DEL, C1) written as \xNN, so
// a title cannot move the cursor or change colours.
std::string printable_text(std::string_view text);

// At most `bytes` bytes of a text, cut at a character boundary, with "..." when cut.
std::string shortened(std::string_view text, size_t bytes);

}  // namespace lumara::cli
