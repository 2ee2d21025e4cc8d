/*
 * Turns a click on the main strip into a page drawing: the selected tab's number picks a window id
 * from the list in the control's Tag. Clicks before the main view is marked done are ignored.
 */
#include "lumara/tabs/tab_switch.h"

#include "lumara/tabs/tab_list.h"
#include "lumara/tabs/view_tab_form.h"
#include "platform/runtime/value.h"

namespace lumara::tabs {

void main_tab_clicked(state::DocumentState& doc, int16_t index, int16_t /*previous_tab*/) {
  if ((*doc.controls.Picture1)(0).tag() != "done") {
    return;
  }
  forms::TabControl& tab = (*doc.controls.main.tabs)(index);
  const int16_t current_tab =
      platform::runtime::to_int16(tab.get_property(forms::TabControl::kDispTab));
  const std::string piece = tab_list_piece(tab.tag(), current_tab);
  // An empty piece means the list has no id for this tab, so the page stays as it is.
  if (piece.empty()) {
    return;
  }
  const int32_t window_id = platform::runtime::to_int32(platform::runtime::Value{piece});
  if (window_id > 0) {
    view_tab_form(doc, window_id);
  }
}

}  // namespace lumara::tabs
