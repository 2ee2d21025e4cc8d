#pragma once
// The handler of the main tab control: once the main view is done, draws the window of the
// selected main tab on the page.

#include <cstdint>

#include "lumara/state/document_state.h"

namespace lumara::tabs {

void main_tab_clicked(state::DocumentState& doc, int16_t index, int16_t previous_tab);

}  // namespace lumara::tabs
