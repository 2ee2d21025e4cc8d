#pragma once
// The table of control-row kinds (0..26; every other value is skipped): which renderer draws a
// row of each kind. The main view and a tab page share it except for kind 5, a tab row or an
// option button, which goes to the view's own tab-row renderer.

#include "lumara/render/view.h"
#include "lumara/repository/rows.h"
#include "lumara/repository/session.h"

namespace lumara::render {

// Draws the row into the view; grid rows read their value items through session.
void render_row(View& view, const repository::ControlRow& row, Factors f,
                repository::Session& session);

}  // namespace lumara::render
