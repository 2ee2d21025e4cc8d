#pragma once
// view_tab_form: draws one stored window into the page container with the ...2 arrays. It has
// its own connection and its own error handler, so a failing page never ends the main view.

#include <cstdint>

#include "lumara/state/document_state.h"

namespace lumara::tabs {

void view_tab_form(state::DocumentState& doc, int32_t window_id);

}  // namespace lumara::tabs
