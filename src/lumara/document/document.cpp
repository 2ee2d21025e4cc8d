/*
 * Connects the scroll bars and the main tab control of one document to the render and tab code,
 * which all work on the same state_.
 */
#include "lumara/document/document.h"

#include "lumara/render/scroll_bars.h"
#include "lumara/tabs/tab_switch.h"

namespace lumara {

Document::Document(platform::component::Site& site) : state_(site) {
  state::DocumentControls& controls = state_.controls;
  // The handlers capture this, so they hold only while the document stays at its address.
  controls.HScroll1->on_change = [this] { render::horizontal_scroll_changed(state_); };
  controls.VScroll1->on_change = [this] { render::vertical_scroll_changed(state_); };
  (*controls.main.tabs)(0).on_click = [this](int16_t index, int16_t previous) {
    tabs::main_tab_clicked(state_, index, previous);
  };
}

void Document::client_area_changed() {
  render::client_area_changed(state_);
}

}  // namespace lumara
