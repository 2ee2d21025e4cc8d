#pragma once
// What the main tab control and the nested tab strip share: their place from a tab row and
// the way a row adds one captioned tab.

#include <cstdint>
#include <string>

#include "lumara/render/view.h"
#include "lumara/repository/rows.h"

namespace lumara::tabs {

// Top, Height, Left, Width (in that order) from the row, offset by the main view's current
// origin: 16-bit products, single-precision sums.
void place_tab_strip(forms::TabControl& strip, const repository::ControlRow& row, render::Factors f,
                     const forms::PictureBox& main_view);

// Shows the strip and sets its stored property to 1: what the first tab row does first.
void show_tab_strip(forms::TabControl& strip);

// Grows the strip to tab_count tabs in one row, selects the new last tab and captions it.
void add_captioned_tab(forms::TabControl& strip, int16_t tab_count, const std::string& title);

// Selects the first tab again.
void select_first_tab(forms::TabControl& strip);

}  // namespace lumara::tabs
