#include "lumara/render/placement.h"
#include "lumara/render/renderers.h"

namespace lumara::render {

// A check box is brought in front of its container's other controls before it is shown.
void render_check_box(View& view, const ControlRow& row, Factors f) {
  forms::CheckBox& box = load_next_element(view, *view.controls->checks, view.counters->check);
  place_on_row(box, view, row, f);
  box.set_caption(row.title);
  box.zorder(0);
  box.set_visible(true);
}

}  // namespace lumara::render
