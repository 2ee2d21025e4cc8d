/*
 * Draws a row as a command button captioned with its title.
 */
#include "lumara/render/placement.h"
#include "lumara/render/renderers.h"

namespace lumara::render {

void render_command_button(View& view, const ControlRow& row, Factors f) {
  forms::CommandButton& button =
      load_next_element(view, *view.controls->commands, view.counters->command);
  place_on_row(button, view, row, f);
  button.set_caption(row.title);
  // Shown last, so a button whose placement fails stays hidden.
  button.set_visible(true);
}

}  // namespace lumara::render
