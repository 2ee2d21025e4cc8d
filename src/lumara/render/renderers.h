#pragma once
// One renderer per control kind. Each draws its row into the view completely or raises a
// run-time error, leaving what it did so far.

#include "lumara/render/view.h"
#include "lumara/repository/rows.h"
#include "lumara/repository/session.h"

namespace lumara::render {

using repository::ControlRow;

void render_label(View& view, const ControlRow& row, Factors f);           // 0
void render_text_box(View& view, const ControlRow& row, Factors f);        // 3, 20, 23, 24
void render_command_button(View& view, const ControlRow& row, Factors f);  // 4
void render_check_box(View& view, const ControlRow& row, Factors f);       // 6
void render_combo_box(View& view, const ControlRow& row, Factors f);       // 7, 11
void render_list_box(View& view, const ControlRow& row, Factors f);        // 9
void render_grid(View& view, const ControlRow& row, Factors f,
                 repository::Session& session);                           // 13
void render_captioned_box(View& view, const ControlRow& row, Factors f);  // 14
void render_line(View& view, const ControlRow& row, Factors f);           // 19
void render_dir_list(View& view, const ControlRow& row, Factors f);       // 26

}  // namespace lumara::render
