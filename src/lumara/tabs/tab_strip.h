#pragma once
// What the main tab control and the nested tab strip share: how the first tab row shows a
// strip and how every tab row adds one captioned tab.

#include <cstdint>
#include <string>

#include "lumara/state/view_controls.h"

namespace lumara::tabs {

// Shows the strip and sets its stored property to 1: what the first tab row does first.
void show_tab_strip(forms::TabControl& strip);

// Grows the strip to tab_count tabs in one row, selects the new last tab and captions it.
void add_captioned_tab(forms::TabControl& strip, int16_t tab_count, const std::string& title);

// Selects the first tab again.
void select_first_tab(forms::TabControl& strip);

}  // namespace lumara::tabs
