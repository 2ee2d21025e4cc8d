#pragma once
// The scroll bars of the main view: placed around the visible client area by each view_form
// call and again whenever the client area changes size, and moving Picture1(0) when their
// value changes.

#include "lumara/state/document_state.h"

namespace lumara::render {

void set_scroll_bars(state::DocumentState& doc);
// Arranges the bars again for a new client area size, once a view is drawn.
void client_area_changed(state::DocumentState& doc);
// The handlers of HScroll1 and VScroll1.
void horizontal_scroll_changed(state::DocumentState& doc);
void vertical_scroll_changed(state::DocumentState& doc);

}  // namespace lumara::render
