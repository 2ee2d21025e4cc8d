#include "lumara/tabs/tab_strip.h"

#include "platform/runtime/checked.h"
#include "platform/runtime/single.h"

namespace lumara::tabs {

namespace rt = platform::runtime;
using forms::TabControl;

void place_tab_strip(TabControl& strip, const repository::ControlRow& row, render::Factors f,
                     const forms::PictureBox& main_view) {
  strip.set_top(rt::single_add(rt::mul16(f.y, row.top_c), main_view.top()));
  strip.set_height(rt::mul16(rt::sub16(row.bottom_c, row.top_c), f.y));
  strip.set_left(rt::single_add(rt::mul16(f.x, row.left_c), main_view.left()));
  strip.set_width(rt::mul16(rt::sub16(row.right_c, row.left_c), f.x));
}

void show_tab_strip(TabControl& strip) {
  strip.set_visible(true);
  strip.set_property(TabControl::kDispStored, rt::Value{int64_t{1}});
}

void add_captioned_tab(TabControl& strip, int16_t tab_count, const std::string& title) {
  strip.set_property(TabControl::kDispTabs, rt::Value{int64_t{tab_count}});
  strip.set_property(TabControl::kDispTabsPerRow, rt::Value{int64_t{tab_count}});
  strip.set_property(TabControl::kDispTab, rt::Value{int64_t{rt::sub16(tab_count, 1)}});
  strip.set_property(TabControl::kDispCaption, rt::Value{title});
}

void select_first_tab(TabControl& strip) {
  strip.set_property(TabControl::kDispTab, rt::Value{int64_t{0}});
}

}  // namespace lumara::tabs
