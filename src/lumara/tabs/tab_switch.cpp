// SSTab1_Click: once the main view is done, draws the window of the selected main tab.

#include "lumara/shell/document.h"
#include "lumara/tabs/tab_list.h"
#include "platform/runtime/value.h"

namespace lumara {

void Document::SSTab1_Click(int16_t index, int16_t /*previous_tab*/) {
  if ((*c.Picture1)(0).tag() != "done") {
    return;
  }
  forms::TabControl& tab = (*c.SSTab1)(index);
  const int16_t current_tab =
      platform::runtime::to_int16(tab.get_property(forms::TabControl::kDispTab));
  const std::string piece = tabs::tab_list_piece(tab.tag(), current_tab);
  if (piece.empty()) {
    return;
  }
  const int32_t window_id = platform::runtime::to_int32(platform::runtime::Value{piece});
  if (window_id > 0) {
    view_tab_form(window_id);
  }
}

}  // namespace lumara
