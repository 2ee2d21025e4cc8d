#pragma once
// An option button of kind 5, in either view: the standard placement with the button brought
// in front of its siblings before it is shown. All buttons of one container form one group.

#include "lumara/render/view.h"
#include "lumara/repository/rows.h"

namespace lumara::tabs {

void place_option_button(render::View& view, const repository::ControlRow& row, render::Factors f);

}  // namespace lumara::tabs
