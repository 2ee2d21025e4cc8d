/*
 * Draws a row as a line by setting its two end points, each scaled and offset like a standard
 * position, instead of going through place_on_row.
 */
#include "lumara/render/placement.h"
#include "lumara/render/renderers.h"
#include "platform/runtime/single.h"

namespace lumara::render {

namespace rt = platform::runtime;

// From the row's top-left corner to one pixel above its bottom-right corner.
void render_line(View& view, const ControlRow& row, Factors f) {
  forms::Line& line = load_next_element(view, *view.controls->lines, view.counters->line);
  const forms::PictureBox& offset = *view.main_view;
  float y1 = rt::mul16(f.y, row.top_c);
  line.set_y1(rt::single_add(y1, offset.top()));
  // The 1 comes off before scaling, so it counts as a whole pixel: bottom_c = 101 and f.y = 15
  // give 1500, not 1514.
  float y2 = rt::mul16(f.y, rt::sub16(row.bottom_c, 1));
  line.set_y2(rt::single_add(y2, offset.top()));
  float x1 = rt::mul16(f.x, row.left_c);
  line.set_x1(rt::single_add(x1, offset.left()));
  float x2 = rt::mul16(f.x, row.right_c);
  line.set_x2(rt::single_add(x2, offset.left()));
  line.set_visible(true);
}

}  // namespace lumara::render
