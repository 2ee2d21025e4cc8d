#pragma once
// Control kind 5: a tab row or an option button, told apart by the row's name.

#include "lumara/render/view.h"
#include "lumara/repository/rows.h"

namespace lumara::tabs {

// Main view: "TAB_D_" rows feed SSTab1(0) and the page container; others are Option1 buttons.
void render_main_tab_or_option(render::View& view, const repository::ControlRow& row,
                               render::Factors f);
// Tab page: "TAB" rows feed the nested strip SSTab2(0); others are Option2 buttons.
void render_page_tab_or_option(render::View& view, const repository::ControlRow& row,
                               render::Factors f);

}  // namespace lumara::tabs
