#include "lumara/render/view.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/rounding.h"

namespace lumara::render {

View main_view(Document& doc) {
  DesignControls& c = doc.c;
  Members& m = doc.m;
  View v;
  v.doc = &doc;
  v.is_page = false;
  v.container = &(*c.Picture1)(0);
  v.main_view = &(*c.Picture1)(0);
  v.labels = c.Label1;
  v.texts = c.Text1;
  v.commands = c.Command1;
  v.checks = c.Check1;
  v.combos = c.Combo1;
  v.lists = c.List1;
  v.options = c.Option1;
  v.grids = c.DataGrid1;
  v.shapes = c.Shape1;
  v.lines = c.Line1;
  v.dirs = c.Dir1;
  v.tabs = c.SSTab1;
  v.label_count = &m.label1_count;
  v.text_count = &m.text1_count;
  v.command_count = &m.command1_count;
  v.check_count = &m.check1_count;
  v.combo_count = &m.combo1_count;
  v.list_count = &m.list1_count;
  v.option_count = &m.option1_count;
  v.grid_count = &m.grid1_count;
  v.shape_count = &m.shape1_count;
  v.line_count = &m.line1_count;
  v.dir_count = &m.dir1_count;
  v.tab_count = &m.tab1_count;
  return v;
}

View page_view(Document& doc) {
  DesignControls& c = doc.c;
  Members& m = doc.m;
  View v;
  v.doc = &doc;
  v.is_page = true;
  v.container = &(*c.Picture2)(0);
  v.main_view = &(*c.Picture1)(0);
  v.labels = c.Label2;
  v.texts = c.Text2;
  v.commands = c.Command2;
  v.checks = c.Check2;
  v.combos = c.Combo2;
  v.lists = c.List2;
  v.options = c.Option2;
  v.grids = c.DataGrid2;
  v.shapes = c.Shape2;
  v.lines = c.Line2;
  v.dirs = c.Dir2;
  v.tabs = c.SSTab2;
  v.label_count = &m.label2_count;
  v.text_count = &m.text2_count;
  v.command_count = &m.command2_count;
  v.check_count = &m.check2_count;
  v.combo_count = &m.combo2_count;
  v.list_count = &m.list2_count;
  v.option_count = &m.option2_count;
  v.grid_count = &m.grid2_count;
  v.shape_count = &m.shape2_count;
  v.line_count = &m.line2_count;
  v.dir_count = &m.dir2_count;
  v.tab_count = &m.tab2_count;
  return v;
}

Factors read_factors(const forms::Form& form) {
  Factors f;
  f.x = platform::runtime::round_to_int16(form.twips_per_pixel_x());
  f.y = platform::runtime::round_to_int16(form.twips_per_pixel_y());
  return f;
}

RenderCall::RenderCall() = default;
RenderCall::~RenderCall() = default;
RenderCall::RenderCall(RenderCall&&) noexcept = default;
RenderCall& RenderCall::operator=(RenderCall&&) noexcept = default;

}  // namespace lumara::render
