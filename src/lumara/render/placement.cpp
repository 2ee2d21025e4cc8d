/*
 * Turns a row's stored edges into positions and sizes: checked 16-bit arithmetic scales them, then
 * single-precision sums add the main view's offset to positions only.
 */
#include "lumara/render/placement.h"

#include "platform/runtime/single.h"

namespace lumara::render {

namespace rt = platform::runtime;

float placed_top(const View& view, const repository::ControlRow& row, Factors f) {
  // With f.y = 15 and top_c = 100 the product is 1500, and a main view at Top -300 gives 1200. The
  // product alone must fit 16 bits: 15 * 2185 = 32775 overflows whatever the offset.
  float product = rt::mul16(f.y, row.top_c);
  return rt::single_add(product, view.main_view->top());
}

float placed_left(const View& view, const repository::ControlRow& row, Factors f) {
  float product = rt::mul16(f.x, row.left_c);
  return rt::single_add(product, view.main_view->left());
}

float placed_height(const repository::ControlRow& row, Factors f) {
  return rt::mul16(rt::sub16(row.bottom_c, row.top_c), f.y);
}

float placed_width(const repository::ControlRow& row, Factors f) {
  return rt::mul16(rt::sub16(row.right_c, row.left_c), f.x);
}

void place_on_row(forms::Control& element, const View& view, const repository::ControlRow& row,
                  Factors f) {
  // Each value is set before the next is computed, so an overflowing height leaves Top already
  // changed.
  element.set_top(placed_top(view, row, f));
  element.set_height(placed_height(row, f));
  element.set_left(placed_left(view, row, f));
  element.set_width(placed_width(row, f));
}

}  // namespace lumara::render
