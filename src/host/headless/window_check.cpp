/*
 * Shows one window in a headless host, selects its tabs one after another and collects counts,
 * message boxes and escaped errors into a result. The host's lists only grow during the run, so
 * the share of each tab is cut out by remembering their sizes after the tab before it. Exceptions
 * derived from std::exception end up as text in the result instead of reaching the caller.
 */
#include "host/headless/window_check.h"

#include "host/headless/headless_host.h"

namespace host::headless {

namespace {

constexpr const char* kMainTab = "SSTab1(0)";

using platform::forms::Property;

// Element 0 of a control array and controls without an index are not counted: Label2(3) counts,
// Label2(0) does not.
bool loaded(const shared::ControlEntry& entry) {
  return entry.index && *entry.index >= 1;
}

// Page elements belong to the arrays whose names end in 2 (Label2, Text2, ...).
bool on_page(const shared::ControlEntry& entry) {
  return loaded(entry) && !entry.name().empty() && entry.name().back() == '2';
}

int count_controls(const shared::ControlTree& tree, bool (*which)(const shared::ControlEntry&)) {
  int n = 0;
  for (const shared::ControlEntry* entry : tree.controls()) {
    n += which(*entry) ? 1 : 0;
  }
  return n;
}

std::vector<std::string> tab_captions(const shared::ControlTree& tree) {
  std::vector<std::string> out;
  const shared::ControlEntry* tab = tree.find(kMainTab);
  if (tab == nullptr || !tab->visible()) {
    return out;
  }
  std::optional<std::vector<std::string>> captions =
      tab->get<std::vector<std::string>>(Property::TabCaptions);
  // The tab count sets the length, not the caption list: three tabs with two captions give a
  // third, empty caption, so that tab is still visited.
  int count = tab->get<int32_t>(Property::Tabs).value_or(0);
  for (int i = 0; i < count; ++i) {
    bool named = captions && i < static_cast<int>(captions->size());
    out.push_back(named ? (*captions)[static_cast<size_t>(i)] : "");
  }
  return out;
}

// Copies the entries added since the list had the given size: with three entries and a start of 2,
// only the last. The clamp keeps the start iterator within the list.
template <typename T>
std::vector<T> tail_from(const std::vector<T>& all, size_t from) {
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

}  // namespace

// This is not the exact opposite of failed(): a window whose main view did not finish, but which
// raised nothing, is neither.
bool WindowCheck::drawn_in_full() const {
  return main_view_done && failure.empty() && message_boxes.empty() && unhandled.empty();
}

bool WindowCheck::failed() const {
  return !failure.empty() || !message_boxes.empty() || !unhandled.empty();
}

WindowCheck check_window(const lumara::host::ComponentLibrary& library,
                         const HeadlessSiteOptions& site,
                         const platform::settings::Settings& settings) {
  auto started = std::chrono::steady_clock::now();
  WindowCheck check;
  try {
    // The host lives only inside the try block, so the measured time includes its destruction.
    HeadlessHost host(library, site, settings);
    host.show();
    const shared::ControlTree& tree = host.site().tree();
    const shared::ControlEntry* view = tree.find("Picture1(0)");
    std::optional<std::string> tag =
        view != nullptr ? view->get<std::string>(Property::Tag) : std::nullopt;
    // A missing view or tag leaves the optional empty, which compares unequal to "done".
    check.main_view_done = tag == "done";
    check.controls = count_controls(tree, loaded);

    std::vector<std::string> captions = tab_captions(tree);
    // Starting from zero assigns whatever the main view raised to the first tab.
    size_t boxes_before = 0, errors_before = 0;
    for (size_t i = 0; i < captions.size(); ++i) {
      // The first tab was drawn with the main view; every other one is selected in turn.
      if (i > 0) {
        host.fire({lumara::UserEvent::Kind::Tab, kMainTab, "", static_cast<int32_t>(i)});
      }
      TabPageCheck page{static_cast<int>(i), captions[i], count_controls(tree, on_page),
                        tail_from(host.site().message_boxes(), boxes_before),
                        tail_from(host.unhandled(), errors_before)};
      // The first tab's page elements are already in the main view's count. With 40 loaded there
      // and 6 on the second tab, the total is 46.
      if (i > 0) {
        check.controls += page.controls;
      }
      // The sizes are taken after the page has copied its tail; taken earlier, they would leave
      // that tail empty.
      boxes_before = host.site().message_boxes().size();
      errors_before = host.unhandled().size();
      check.tabs.push_back(std::move(page));
    }
    check.message_boxes = host.site().message_boxes();
    check.unhandled = host.unhandled();
  } catch (const std::exception& error) {
    check.failure = error.what();
  }
  check.time = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  return check;
}

}  // namespace host::headless
