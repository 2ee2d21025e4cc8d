#include "lumara/render/placement.h"
#include "lumara/render/renderers.h"

namespace lumara::render {

// A text box shows the row's name, not its title.
void render_text_box(View& view, const ControlRow& row, Factors f) {
  forms::TextBox& box = load_next_element(view, *view.controls->texts, view.counters->text);
  place_on_row(box, view, row, f);
  box.set_text(row.name);
  box.set_visible(true);
}

}  // namespace lumara::render
