#include "lumara/render/scroll_bars.h"

#include <cstdlib>

#include "platform/runtime/checked.h"
#include "platform/runtime/rounding.h"
#include "platform/runtime/single.h"

namespace lumara::render {

namespace rt = platform::runtime;

namespace {

// The scroll range for a view that exceeds the visible area by `excess` twips. A view much
// smaller than a wide client area leaves an excess below -32768; the bar is out of sight then,
// so the range stops at -32768 instead of overflowing. An excess above 32767 still overflows.
int16_t scroll_range(float excess) {
  if (rt::round_half_even(excess) < -32768.0) {
    return -32768;
  }
  return rt::round_to_int16(excess);
}

// |Max / divisor| + 1, the integer division truncating toward zero.
int16_t change_step(int16_t max, int16_t divisor) {
  int16_t quotient = rt::checked_div<int16_t>(max, divisor);
  return rt::add16(static_cast<int16_t>(std::abs(quotient)), 1);
}

}  // namespace

void set_scroll_bars(state::DocumentState& doc) {
  forms::ScrollBar& h = *doc.controls.HScroll1;
  forms::ScrollBar& v = *doc.controls.VScroll1;
  const forms::PictureBox& view = (*doc.controls.Picture1)(0);
  float client_width = doc.form.client_width();
  float client_height = doc.form.client_height();

  h.set_left(0);
  v.set_top(0);
  if (view.width() > client_width) {
    h.set_top(rt::single_sub(client_height, h.height()));
  } else {
    h.set_top(client_height);
  }
  if (view.height() > h.top()) {
    v.set_left(rt::single_sub(client_width, v.width()));
    // The vertical bar takes width, so the horizontal bar may be needed after all.
    if (view.width() > v.left()) {
      h.set_top(rt::single_sub(client_height, h.height()));
    }
  } else {
    v.set_left(client_width);
  }
  h.set_width(client_width);
  if (h.top() > 0) {
    v.set_height(h.top());
  }
  h.set_max(scroll_range(rt::single_sub(view.width(), v.left())));
  v.set_max(scroll_range(rt::single_sub(view.height(), h.top())));
  h.set_small_change(change_step(h.max(), 16));
  h.set_large_change(change_step(h.max(), 4));
  v.set_small_change(change_step(v.max(), 16));
  v.set_large_change(change_step(v.max(), 4));
  h.set_visible(true);
  v.set_visible(true);
  h.zorder(0);
  v.zorder(0);
}

// A client area that changes size after the view was drawn (a browser window is resized at
// any time) gets the bars arranged for its new size, so that the whole view stays reachable.
// Before any view is drawn there is nothing to arrange: the first arrangement reads the size.
void client_area_changed(state::DocumentState& doc) {
  if (!(*doc.controls.Picture1)(0).visible()) {
    return;
  }
  set_scroll_bars(doc);
}

void horizontal_scroll_changed(state::DocumentState& doc) {
  (*doc.controls.Picture1)(0).set_left(rt::checked_neg<int16_t>(doc.controls.HScroll1->value()));
}

void vertical_scroll_changed(state::DocumentState& doc) {
  (*doc.controls.Picture1)(0).set_top(rt::checked_neg<int16_t>(doc.controls.VScroll1->value()));
}

}  // namespace lumara::render
