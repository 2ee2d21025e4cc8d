/*
 * Loads the view's next option button, then places, captions and raises it, and shows it last so
 * that it appears complete.
 */
#include "lumara/tabs/option_button.h"

#include "lumara/render/placement.h"

namespace lumara::tabs {

void place_option_button(render::View& view, const repository::ControlRow& row, render::Factors f) {
  forms::OptionButton& button =
      render::load_next_element(view, *view.controls->options, view.counters->option);
  render::place_on_row(button, view, row, f);
  button.set_caption(row.title);
  button.zorder(0);
  button.set_visible(true);
}

}  // namespace lumara::tabs
