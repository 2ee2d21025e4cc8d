#include "lumara/render/placement.h"
#include "lumara/render/renderers.h"

namespace lumara::render {

// The list stays empty; its text is the row's title.
void render_list_box(View& view, const ControlRow& row, Factors f) {
  forms::ListBox& box = load_next_element(view, *view.controls->lists, view.counters->list);
  place_on_row(box, view, row, f);
  box.set_text(row.title);
  box.set_visible(true);
}

}  // namespace lumara::render
