#include "lumara/tabs/tab_page_clearing.h"

#include "platform/runtime/checked.h"

namespace lumara::tabs {

namespace {

void unload_above_one(forms::ControlArrayBase& array, int16_t& counter) {
  while (counter > 1) {
    array.unload(counter);
    counter = platform::runtime::sub16(counter, 1);
  }
}

}  // namespace

void clear_tab_page(Document& doc) {
  Members& m = doc.m;
  DesignControls& c = doc.c;
  unload_above_one(*c.Label2, m.label2_count);
  unload_above_one(*c.Command2, m.command2_count);
  unload_above_one(*c.Text2, m.text2_count);
  unload_above_one(*c.List2, m.list2_count);
  unload_above_one(*c.Line2, m.line2_count);
  unload_above_one(*c.DataGrid2, m.grid2_count);
  unload_above_one(*c.Combo2, m.combo2_count);
  unload_above_one(*c.Check2, m.check2_count);
  unload_above_one(*c.Dir2, m.dir2_count);
  unload_above_one(*c.Option2, m.option2_count);
  unload_above_one(*c.Shape2, m.shape2_count);
  m.tab2_count = 0;
  // A page without nested tab rows must not show the strip of the page drawn before it.
  (*c.SSTab2)(0).set_visible(false);
}

}  // namespace lumara::tabs
