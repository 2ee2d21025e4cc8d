#include "lumara/render/placement.h"
#include "lumara/render/renderers.h"

namespace lumara::render {

// Only placed: the box shows what the host's settings let a directory list show.
void render_dir_list(View& view, const ControlRow& row, Factors f) {
  forms::DirListBox& box = load_next_element(view, *view.controls->dirs, view.counters->dir);
  place_on_row(box, view, row, f);
  box.set_visible(true);
}

}  // namespace lumara::render
