/*
 * Builds the View that tells renderers where to draw and which counters to raise, and reads the
 * scale factors. A View points into doc, so doc must outlive it.
 */
#include "lumara/render/view.h"

#include "platform/runtime/rounding.h"

namespace lumara::render {

View main_view(state::DocumentState& doc, TabRowRenderer tab_row) {
  return View{&doc,
              &(*doc.controls.Picture1)(0),
              &(*doc.controls.Picture1)(0),
              &doc.controls.main,
              &doc.members.main_counts,
              tab_row};
}

View page_view(state::DocumentState& doc, TabRowRenderer tab_row) {
  // Elements go into Picture2(0), but offsets still come from Picture1(0).
  return View{&doc,
              &(*doc.controls.Picture2)(0),
              &(*doc.controls.Picture1)(0),
              &doc.controls.page,
              &doc.members.page_counts,
              tab_row};
}

Factors read_factors(const forms::Form& form) {
  Factors f;
  // Rounded to whole numbers because placement multiplies in 16 bits.
  f.x = platform::runtime::round_to_int16(form.twips_per_pixel_x());
  f.y = platform::runtime::round_to_int16(form.twips_per_pixel_y());
  return f;
}

}  // namespace lumara::render
