#pragma once
// Renders one control row by its kind (the table of kinds 0..26; every other value is skipped).
// The main view and a tab page share this table except for kind 5, which each view hands to its
// own tab code.

#include "lumara/render/view.h"
#include "lumara/repository/rows.h"

namespace lumara::render {

void render_row(View& view, const repository::ControlRow& row, Factors f, RenderCall& call);

}  // namespace lumara::render
