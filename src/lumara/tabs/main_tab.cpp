// Kind 5 in the main view: a "TAB_D_" row adds a tab to SSTab1(0) (the first one also sets up
// the page container and draws the tab's window); any other row is an Option1 button.

#include "lumara/tabs/tab_or_option_row.h"

#include "lumara/render/placement.h"
#include "lumara/tabs/option_button.h"
#include "lumara/tabs/tab_list.h"
#include "lumara/tabs/tab_row_names.h"
#include "lumara/tabs/tab_strip.h"
#include "lumara/tabs/view_tab_form.h"
#include "platform/runtime/checked.h"
#include "platform/runtime/single.h"

namespace lumara::tabs {

namespace rt = platform::runtime;

namespace {

// The page container lies over the tab control's body, inside its border and below the strip.
void place_page_container(forms::PictureBox& page, const forms::TabControl& tab) {
  page.set_top(rt::single_add(tab.top(), 350));
  page.set_left(rt::single_add(tab.left(), 80));
  page.set_height(rt::single_sub(tab.height(), 400));
  page.set_width(rt::single_sub(tab.width(), 160));
  page.set_visible(true);
}

void add_main_tab(render::View& view, const repository::ControlRow& row, render::Factors f) {
  state::DocumentState& doc = *view.doc;
  forms::TabControl& tab = (*view.controls->tabs)(0);
  int16_t& tab_count = view.counters->tab;
  tab_count = rt::add16(tab_count, 1);
  if (tab_count == 1) {
    show_tab_strip(tab);
    render::place_on_row(tab, view, row, f);
    place_page_container((*doc.controls.Picture2)(0), tab);
    view_tab_form(doc, row.intval4);
  }
  add_captioned_tab(tab, tab_count, row.title);
  tab.set_tag(tab_list_with(tab.tag(), row.intval4));
  select_first_tab(tab);
}

}  // namespace

void render_main_tab_or_option(render::View& view, const repository::ControlRow& row,
                               render::Factors f) {
  if (is_main_tab_row(row.name)) {
    add_main_tab(view, row, f);
  } else {
    place_option_button(view, row, f);
  }
}

}  // namespace lumara::tabs
