#pragma once
// The standard placement of a control row: raise the view's counter, load the element at the
// new index into the view's container, then Top, Height, Left and Width from the row's edges.
// Every position is offset by the main view's Top and Left, read when each value is computed.
// A failure leaves what was done: the counter raised and the element loaded and hidden.

#include "lumara/render/view.h"
#include "lumara/repository/rows.h"
#include "platform/runtime/checked.h"

namespace lumara::render {

// Raises the counter (16-bit, overflow tested) and loads that element into the view's
// container.
template <typename T>
T& load_next_element(const View& view, forms::ControlArray<T>& array, int16_t& counter) {
  counter = platform::runtime::add16(counter, 1);
  T& element = array.load(counter);
  element.set_container(view.container);
  return element;
}

// twips_per_pixel_y * top_c + Picture1(0).Top, and the like: 16-bit products, single sums.
float placed_top(const View& view, const repository::ControlRow& row, Factors f);
float placed_left(const View& view, const repository::ControlRow& row, Factors f);
// (bottom_c - top_c) * twips_per_pixel_y and (right_c - left_c) * twips_per_pixel_x.
float placed_height(const repository::ControlRow& row, Factors f);
float placed_width(const repository::ControlRow& row, Factors f);

// Sets Top, Height, Left and Width in that order.
void place_on_row(forms::Control& element, const View& view, const repository::ControlRow& row,
                  Factors f);

}  // namespace lumara::render
