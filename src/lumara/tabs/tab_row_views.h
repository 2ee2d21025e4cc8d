#pragma once
// The two views as the document draws them: each with the kind-5 renderer of its own.

#include "lumara/render/view.h"
#include "lumara/state/document_state.h"

namespace lumara::tabs {

render::View main_view(state::DocumentState& doc);
render::View page_view(state::DocumentState& doc);

}  // namespace lumara::tabs
