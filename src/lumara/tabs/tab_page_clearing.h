#pragma once
// Removes what the previous tab page drew, so that one window's controls at most are on it.

#include "lumara/state/document_state.h"

namespace lumara::tabs {

// Unloads every loaded element above 1 of the page arrays, highest index first, leaving each
// counter at 1; the nested strip loses its tabs' count and is hidden until a row sets it up.
void clear_tab_page(state::DocumentState& doc);

}  // namespace lumara::tabs
