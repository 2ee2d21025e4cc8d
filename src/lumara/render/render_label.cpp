/*
 * Draws a row as a label captioned with its title, made visible only after placement and caption
 * have succeeded.
 */
#include "lumara/render/placement.h"
#include "lumara/render/renderers.h"

namespace lumara::render {

void render_label(View& view, const ControlRow& row, Factors f) {
  forms::Label& label = load_next_element(view, *view.controls->labels, view.counters->label);
  place_on_row(label, view, row, f);
  label.set_caption(row.title);
  label.set_visible(true);
}

}  // namespace lumara::render
