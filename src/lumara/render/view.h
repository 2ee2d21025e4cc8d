#pragma once
// A View names what a renderer draws into: the main view (arrays ...1, counters from 0,
// container Picture1(0)) or a tab page (arrays ...2, counters from 1, container Picture2(0)).
// Both are always offset by Picture1(0)'s current Top and Left.

#include <cstdint>

#include "lumara/repository/rows.h"
#include "lumara/state/document_state.h"

namespace lumara::render {

// The screen factors of one renderer call.
struct Factors {
  int16_t x = 15;
  int16_t y = 15;
};
// Reads the screen's twips per pixel and rounds each to a 16-bit integer, halves to even.
Factors read_factors(const forms::Form& form);

struct View;
// Draws a row of kind 5 (a tab row or an option button): the view's owner supplies it.
using TabRowRenderer = void (*)(View& view, const repository::ControlRow& row, Factors f);

struct View {
  state::DocumentState* doc = nullptr;
  forms::PictureBox* container = nullptr;  // Picture1(0) or Picture2(0)
  forms::PictureBox* main_view = nullptr;  // Picture1(0): the offset of every position
  state::ViewControls* controls = nullptr;
  state::ViewCounters* counters = nullptr;
  TabRowRenderer tab_row = nullptr;  // none: kind-5 rows draw nothing
};

View main_view(state::DocumentState& doc, TabRowRenderer tab_row);
View page_view(state::DocumentState& doc, TabRowRenderer tab_row);

}  // namespace lumara::render
