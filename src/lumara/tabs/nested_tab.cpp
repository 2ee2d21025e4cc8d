// Kind 5 on a tab page: a "TAB" row adds a tab to the nested strip SSTab2(0), which the first
// such row of the page places where the main tab control would go; any other row is an
// Option2 button in the page container. The nested strip draws no windows.

#include "lumara/tabs/tab_or_option_row.h"

#include "lumara/render/placement.h"
#include "lumara/tabs/option_button.h"
#include "lumara/tabs/tab_row_names.h"
#include "lumara/tabs/tab_strip.h"
#include "platform/runtime/checked.h"

namespace lumara::tabs {

namespace {

void add_nested_tab(render::View& view, const repository::ControlRow& row, render::Factors f) {
  forms::TabControl& strip = (*view.controls->tabs)(0);
  int16_t& tab_count = view.counters->tab;
  tab_count = platform::runtime::add16(tab_count, 1);
  if (tab_count == 1) {
    show_tab_strip(strip);
    render::place_on_row(strip, view, row, f);
  }
  add_captioned_tab(strip, tab_count, row.title);
  select_first_tab(strip);
}

}  // namespace

void render_page_tab_or_option(render::View& view, const repository::ControlRow& row,
                               render::Factors f) {
  if (is_nested_tab_row(row.name)) {
    add_nested_tab(view, row, f);
  } else {
    place_option_button(view, row, f);
  }
}

}  // namespace lumara::tabs
