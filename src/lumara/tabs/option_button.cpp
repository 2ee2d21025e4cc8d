#include "lumara/tabs/option_button.h"

#include "platform/runtime/checked.h"
#include "platform/runtime/single.h"

namespace lumara::tabs {

namespace rt = platform::runtime;

void place_option_button(render::View& view, const repository::ControlRow& row, render::Factors f) {
  *view.option_count = rt::add16(*view.option_count, 1);
  forms::OptionButton& button = view.options->load(*view.option_count);
  button.set_container(view.container);
  button.set_top(rt::single_add(rt::mul16(f.y, row.top_c), view.main_view->top()));
  button.set_height(rt::mul16(rt::sub16(row.bottom_c, row.top_c), f.y));
  button.set_left(rt::single_add(rt::mul16(f.x, row.left_c), view.main_view->left()));
  button.set_width(rt::mul16(rt::sub16(row.right_c, row.left_c), f.x));
  button.set_caption(row.title);
  button.zorder(0);
  button.set_visible(true);
}

}  // namespace lumara::tabs
