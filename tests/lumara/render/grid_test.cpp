// Grid rows: columns from the value items in query order, their widths and centring, on the
// call's own value-item record set, without disturbing the walk over the control rows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lumara/render/row_kind_table.h"
#include "lumara/repository/queries.h"
#include "lumara/tabs/tab_row_views.h"
#include "platform/data/recordset.h"
#include "support/document_fixture.h"

namespace lumara::testing {
namespace {

class GridTest : public DocumentFixture {
 protected:
  // Returns a reference into the live grid, so a test sees the columns as they are and must not
  // keep it beyond the document.
  const std::vector<forms::GridColumn>& columns(const char* grid) {
    return control_as<forms::DataGrid>(grid).columns().all();
  }
};

TEST_F(GridTest, ValueItemsBecomeCentredColumnsInQueryOrder) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  // The last argument, 9001, is the control's objid, which ties the value items to this grid. The
  // item under 9002 must not turn up as a fourth column.
  repo.add_control(501, 13, 1, 20, 2, 40, "", "", "", 0, 9001);
  repo.add_value_item(9001, "A", 40);
  repo.add_value_item(9001, "B", 60);
  repo.add_value_item(9001, "C", 80);
  repo.add_value_item(9002, "other control", 10);
  repo.add_control(501, 0, 1, 2, 1, 2, "after the grid");
  view_form(1);
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  auto& grid = control("DataGrid1(1)");
  EXPECT_TRUE(grid.visible());
  EXPECT_EQ(grid.top(), 15);
  // (20 - 1) * 15 = 285, and the width is (40 - 2) * 15 = 570.
  EXPECT_EQ(grid.height(), 285);
  EXPECT_EQ(grid.width(), 570);
  const auto& cols = columns("DataGrid1(1)");
  ASSERT_EQ(cols.size(), 3u);
  struct Expected {
    const char* caption;
    float width;
  };
  int i = 0;
  // The widths are the items' 40, 60 and 80 pixels times the factor 15.
  for (Expected e : {Expected{"A", 600}, Expected{"B", 900}, Expected{"C", 1200}}) {
    EXPECT_EQ(cols[i].caption, e.caption);
    EXPECT_EQ(cols[i].width, e.width);
    EXPECT_EQ(cols[i].alignment, 2);
    ++i;
  }
  // The value items are read while the control rows are still being walked; this label shows that
  // the walk went on to the next row afterwards.
  EXPECT_EQ(control("Label1(1)").caption(), "after the grid");
  EXPECT_THAT(queries(), ::testing::Contains(repository::value_items_query(9001).written()));
}

TEST_F(GridTest, NoValueItemsGiveAVisibleGridWithoutColumns) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  // No item belongs to objid -5. The query is still sent, with the negative number as it is, and
  // finding no rows is not an error: the window ends up "done".
  repo.add_control(501, 13, 1, 2, 1, 2, "", "", "", 0, -5);
  view_form(1);
  EXPECT_TRUE(control("DataGrid1(1)").visible());
  EXPECT_TRUE(columns("DataGrid1(1)").empty());
  EXPECT_EQ(queries().back(), repository::value_items_query(-5).written());
  EXPECT_EQ(control("Picture1(0)").tag(), "done");
}

// One value item's width in pixels and its outcome: either the expected message box, or the column
// width in twips, which is compared only when no box is expected.
struct WidthCase {
  SqlValue intval3;
  const char* box;  // nullptr: drawn
  float width;
};

TEST(GridWidthTest, WidthsAreSixteenBitProductsPassedAsTheyAre) {
  // 2184 * 15 = 32760 still fits into 16 bits, 2185 * 15 = 32775 does not. The negative product is
  // passed on unchanged: a column accepts -32760, although a control refuses a negative height or
  // width.
  for (const WidthCase& c : {WidthCase{2184, nullptr, 32760}, WidthCase{-2184, nullptr, -32760},
                             WidthCase{0, nullptr, 0}, WidthCase{2185, "Error Overflow", 0},
                             WidthCase{kNull, "Error Invalid use of Null", 0}}) {
    SCOPED_TRACE(c.intval3.literal());
    RepoFixture repo;
    FakeSite site;
    site.route(repo);
    repo.add_window(1, 501, 0, 100, 0, 100);
    repo.add_control(501, 13, 1, 2, 1, 2, "", "", "", 0, 7);
    repo.add_value_item(7, "", c.intval3);
    repo.add_control(501, 0, 1, 2, 1, 2, "after");
    DocumentHarness h(site, repo);
    h.view_form(ViewFormCall(1));
    auto& grid = dynamic_cast<forms::DataGrid&>(h.control("DataGrid1(1)"));
    // Holds for the failing cases too, since the grid is made visible before its columns are
    // filled.
    EXPECT_TRUE(grid.visible());
    if (c.box == nullptr) {
      EXPECT_TRUE(site.message_boxes().empty()) << site.message_box_texts().front();
      ASSERT_EQ(grid.columns().count(), 1);
      EXPECT_EQ(grid.columns().all()[0].width, c.width);
      EXPECT_EQ(grid.columns().all()[0].caption, "");
      EXPECT_NE(h.find("Label1(1)"), nullptr);
    } else {
      EXPECT_EQ(site.message_box_texts(), std::vector<std::string>{c.box});
      // An error in one column ends the whole rendering, not just this grid, so the label in the
      // next row is never loaded.
      EXPECT_EQ(h.find("Label1(1)"), nullptr);
    }
  }
}

TEST_F(GridTest, NullHeaderEndsTheRenderingAfterTheGridIsShown) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 13, 1, 2, 1, 2, "", "", "", 0, 7);
  repo.add_value_item(7, "first", 10);
  repo.add_value_item(7, kNull, 10);
  repo.add_control(501, 0, 1, 2, 1, 2, "never");
  view_form(1);
  EXPECT_TRUE(control("DataGrid1(1)").visible());
  // The column finished before the null stays in place, and the null header leaves no half-made
  // second column behind.
  ASSERT_EQ(columns("DataGrid1(1)").size(), 1u);
  EXPECT_EQ(columns("DataGrid1(1)")[0].caption, "first");
  EXPECT_EQ(boxes(), std::vector<std::string>{"Error Invalid use of Null"});
  EXPECT_EQ(find("Label1(1)"), nullptr);
  EXPECT_NE(control("Picture1(0)").tag(), "done");
}

// Both grids of one call use the one value-item record set, opened and closed per grid.
TEST_F(GridTest, TwoGridsShareTheCallsRecordSetAndSeeOnlyTheirOwnItems) {
  repo.add_value_item(1, "one", 10);
  repo.add_value_item(2, "two a", 10);
  repo.add_value_item(2, "two b", 10);
  // The rows are rendered directly on one session rather than through view_form(), so that its
  // record set can be looked at between the two grids.
  repository::Session& call = session();
  render::View view = tabs::main_view(doc().state());
  repository::ControlRow row;
  row.type = 13;
  row.bottom_c = 2;
  row.right_c = 2;

  row.objid = 1;
  render::render_row(view, row, render::read_factors(form()), call);
  // The address is kept to prove that the second grid reuses this same object. It has to be closed
  // after each grid, or the next one could not open it for its own query.
  const platform::data::Recordset* shared = call.value_item_records();
  ASSERT_NE(shared, nullptr);
  EXPECT_FALSE(shared->is_open());
  row.objid = 2;
  render::render_row(view, row, render::read_factors(form()), call);
  EXPECT_EQ(call.value_item_records(), shared);
  EXPECT_FALSE(shared->is_open());

  EXPECT_EQ(columns("DataGrid1(1)").size(), 1u);
  // Two columns, not three: nothing of the first grid's "one" is left in the shared record set.
  ASSERT_EQ(columns("DataGrid1(2)").size(), 2u);
  EXPECT_EQ(columns("DataGrid1(2)")[1].caption, "two b");
}

}  // namespace
}  // namespace lumara::testing
