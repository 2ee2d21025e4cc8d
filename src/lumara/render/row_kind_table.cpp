/*
 * Chooses the renderer for one control row by its type number. Nothing is caught here, so a
 * renderer's run-time error goes straight to the caller and no later step runs for that row.
 */
#include "lumara/render/row_kind_table.h"

#include "lumara/render/renderers.h"

namespace lumara::render {

void render_row(View& view, const repository::ControlRow& row, Factors f,
                repository::Session& session) {
  switch (row.type) {
    case 0:
      render_label(view, row, f);
      break;
    case 3:
    case 20:
    case 23:
    case 24:
      render_text_box(view, row, f);
      break;
    case 4:
      render_command_button(view, row, f);
      break;
    case 5:
      // The view supplies the function for this kind, since the main view and a tab page treat it
      // differently. A view with a null tab_row skips the row.
      if (view.tab_row != nullptr) {
        view.tab_row(view, row, f);
      }
      break;
    case 6:
      render_check_box(view, row, f);
      break;
    case 7:
    case 11:
      render_combo_box(view, row, f);
      break;
    case 9:
      render_list_box(view, row, f);
      break;
    case 13:
      render_grid(view, row, f, session);
      break;
    case 14:
      render_captioned_box(view, row, f);
      break;
    case 19:
      render_line(view, row, f);
      break;
    case 26:
      render_dir_list(view, row, f);
      break;
    default:
      // Kinds without a renderer draw nothing; the caller moves on to the next row.
      break;
  }
}

}  // namespace lumara::render
