#include "lumara/render/placement.h"
#include "lumara/render/renderers.h"

namespace lumara::render {

// A combo box keeps its template's height: bottom_c is not used, so no height can overflow.
void render_combo_box(View& view, const ControlRow& row, Factors f) {
  forms::ComboBox& box = load_next_element(view, *view.controls->combos, view.counters->combo);
  box.set_top(placed_top(view, row, f));
  box.set_left(placed_left(view, row, f));
  box.set_width(placed_width(row, f));
  box.set_text(row.vlink_name);
  box.set_visible(true);
}

}  // namespace lumara::render
