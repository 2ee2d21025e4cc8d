#include "lumara/tabs/tab_page_clearing.h"

#include "lumara/state/control_kinds.h"
#include "platform/runtime/checked.h"

namespace lumara::tabs {

namespace {

using state::ControlKind;

// The loadable page arrays, in the order they are cleared.
constexpr ControlKind kClearingOrder[] = {
    ControlKind::Label, ControlKind::Command, ControlKind::Text,  ControlKind::List,
    ControlKind::Line,  ControlKind::Grid,    ControlKind::Combo, ControlKind::Check,
    ControlKind::Dir,   ControlKind::Option,  ControlKind::Shape};

void unload_above_one(forms::ControlArrayBase& array, int16_t& counter) {
  while (counter > 1) {
    array.unload(counter);
    counter = platform::runtime::sub16(counter, 1);
  }
}

}  // namespace

void clear_tab_page(state::DocumentState& doc) {
  state::ViewCounters& counters = doc.members.page_counts;
  for (ControlKind kind : kClearingOrder) {
    const state::ControlKindEntry& entry = state::control_kind(kind);
    unload_above_one(entry.array(doc.controls.page), counters.*entry.counter);
  }
  counters.tab = 0;
  // A page without nested tab rows must not show the strip of the page drawn before it.
  (*doc.controls.page.tabs)(0).set_visible(false);
}

}  // namespace lumara::tabs
