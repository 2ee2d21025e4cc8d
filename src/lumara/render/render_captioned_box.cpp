#include <limits>

#include "lumara/render/placement.h"
#include "lumara/render/renderers.h"
#include "platform/runtime/code_points.h"
#include "platform/runtime/single.h"

namespace lumara::render {

namespace rt = platform::runtime;

namespace {

// The strip and the label are 6 twips wide per character of the title (a 32-bit product).
float caption_width(const std::string& title) {
  size_t characters = rt::decode_characters(title).size();
  if (characters > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    rt::raise_overflow();
  }
  return static_cast<float>(rt::mul32(6, static_cast<int32_t>(characters)));
}

// The row's Top and Left as the standard placement computes them, moved by a constant in the
// same single-precision computation and tested for a fault once at the end.
float top_moved_by(const View& view, const ControlRow& row, Factors f, float by) {
  float product = rt::mul16(f.y, row.top_c);
  return rt::single_add(product + view.main_view->top(), by);
}

float left_moved_by(const View& view, const ControlRow& row, Factors f, float by) {
  float product = rt::mul16(f.x, row.left_c);
  return rt::single_add(product + view.main_view->left(), by);
}

}  // namespace

// A rectangle on the row's edges with the title written over its top edge near the left
// corner: a solid strip without outline masks the border, and the caption label lies on it.
void render_captioned_box(View& view, const ControlRow& row, Factors f) {
  forms::Shape& box = load_next_element(view, *view.controls->shapes, view.counters->shape);
  place_on_row(box, view, row, f);
  box.set_visible(true);

  forms::Shape& strip = load_next_element(view, *view.controls->shapes, view.counters->shape);
  strip.set_top(top_moved_by(view, row, f, -5));
  strip.set_height(20);
  strip.set_left(left_moved_by(view, row, f, 18));
  strip.set_width(caption_width(row.title));
  strip.set_draw_mode(13);
  strip.set_fill_style(0);
  strip.set_border_style(0);
  strip.set_visible(true);

  forms::Label& label = load_next_element(view, *view.controls->labels, view.counters->label);
  label.set_top(top_moved_by(view, row, f, -5));
  label.set_height(20);
  label.set_left(left_moved_by(view, row, f, 20));
  label.set_width(caption_width(row.title));
  label.set_caption(row.title);
  label.zorder(0);
  label.set_visible(true);
}

}  // namespace lumara::render
