/*
 * Sets up a strip and adds its tabs through the control's numbered properties; the caller keeps
 * the tab count.
 */
#include "lumara/tabs/tab_strip.h"

#include "platform/runtime/checked.h"

namespace lumara::tabs {

namespace rt = platform::runtime;
using forms::TabControl;

void show_tab_strip(TabControl& strip) {
  strip.set_visible(true);
  strip.set_property(TabControl::kDispStored, rt::Value{int64_t{1}});
}

void add_captioned_tab(TabControl& strip, int16_t tab_count, const std::string& title) {
  strip.set_property(TabControl::kDispTabs, rt::Value{int64_t{tab_count}});
  strip.set_property(TabControl::kDispTabsPerRow, rt::Value{int64_t{tab_count}});
  // The caption goes to the selected tab, so the new one is selected first. Tabs count from 0:
  // with tab_count 3 it is tab 2.
  strip.set_property(TabControl::kDispTab, rt::Value{int64_t{rt::sub16(tab_count, 1)}});
  strip.set_property(TabControl::kDispCaption, rt::Value{title});
}

void select_first_tab(TabControl& strip) {
  strip.set_property(TabControl::kDispTab, rt::Value{int64_t{0}});
}

}  // namespace lumara::tabs
