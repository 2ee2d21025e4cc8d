/*
 * Checks the column collection of DataGrid: inserting at a position, changing a column, refusing
 * bad positions and values, and reporting to the host. Two tests use a bare grid that belongs to
 * no form, and the others load one into a DesignForm so that FakeHost records its changes. A
 * column change is reported as the complete column array under one property, so the last recorded
 * value has to equal what the grid's own properties hold.
 */
#include <gtest/gtest.h>

#include <limits>

#include "design_form.h"
#include "error_number.h"

namespace platform::forms::testing {
namespace {

std::vector<std::string> captions_of(const DataGrid& grid) {
  std::vector<std::string> captions;
  for (const GridColumn& c : grid.columns().all()) {
    captions.push_back(c.caption);
  }
  return captions;
}

TEST(DataGrid, ColumnsInsertAtTheirPosition) {
  DataGrid grid("DataGrid1");
  DataGrid::Columns& columns = grid.columns();
  columns.add(0);
  columns.set_caption(0, "own");
  // The first column "own" is pushed right by each insert. A, B and C go in at 0, 1 and 2 with
  // widths 600, 900 and 1200.
  int16_t position = 0;
  for (const char* caption : {"A", "B", "C"}) {
    columns.add(position);
    columns.set_caption(position, caption);
    columns.set_width(position, 600.0f + 300.0f * position);
    columns.set_alignment(position, 2);
    ++position;
  }
  // Inserting at 1 shifts B, C and "own" by one, so C is now item 3 and must have taken its width,
  // 600 + 300 * 2 = 1200, and its alignment along.
  columns.add(1);
  columns.set_caption(1, "between");
  EXPECT_EQ(captions_of(grid), (std::vector<std::string>{"A", "between", "B", "C", "own"}));
  EXPECT_EQ(columns.item(3).width, 1200);
  EXPECT_EQ(columns.item(3).alignment, 2);
}

TEST(DataGrid, PositionsOutsideTheColumnsAreRefused) {
  DataGrid grid("DataGrid1");
  DataGrid::Columns& columns = grid.columns();
  columns.add(0);
  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
  };
  // The grid has one column, so 1 is already past the end for item and set_caption, while add is
  // tried with 2. Bad positions raise 9 and bad values raise 380.
  const Case cases[] = {
      {"add past the end", [&] { columns.add(2); }, 9},
      {"add at a negative position", [&] { columns.add(-1); }, 9},
      {"item past the end", [&] { columns.item(1); }, 9},
      {"caption of a missing column", [&] { columns.set_caption(1, "x"); }, 9},
      {"alignment above 2", [&] { columns.set_alignment(0, 3); }, 380},
      {"negative alignment", [&] { columns.set_alignment(0, -1); }, 380},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_number_of(c.call), c.number) << c.what;
  }
  EXPECT_EQ(columns.count(), 1);
}

TEST(DataGrid, EveryColumnChangeReportsTheWholeColumnArray) {
  DesignForm d;
  DataGrid& grid = d.grid1.load(1);
  // Drops the changes made by building the form and loading the grid, so that the count below
  // covers the column calls alone.
  d.host.changes.clear();
  grid.columns().add(0);
  // A negative width is a legal value here and reaches the host unchanged, unlike the width of a
  // control.
  grid.columns().set_width(0, -15);
  grid.columns().set_caption(0, "");  // already empty: no change
  ASSERT_EQ(d.host.changes.size(), 2u);
  for (const Change& c : d.host.changes) {
    EXPECT_EQ(c.prop, Property::Columns);
  }
  EXPECT_EQ(value_json(d.host.changes[1].value),
            nlohmann::json::parse(R"([{"Caption":"","Width":-15,"Alignment":0}])"));
  EXPECT_EQ(*grid.properties().find(Property::Columns), d.host.changes[1].value);
}

TEST(DataGrid, ColumnsInsertedTogetherAreOneChange) {
  DesignForm d;
  DataGrid& grid = d.grid1.load(1);
  grid.columns().add(0);
  grid.columns().set_caption(0, "own");
  d.host.changes.clear();
  // Both columns arrive with their values already set, so the host sees one change instead of one
  // for each add and setter. They go in at 0 and 1, and "own" moves to 2.
  grid.columns().insert(0, {{"A", 600, 2}, {"B", -15, 1}});
  grid.columns().insert(2, {});  // nothing to insert: no change
  ASSERT_EQ(d.host.changes.size(), 1u);
  EXPECT_EQ(d.host.changes[0].prop, Property::Columns);
  EXPECT_EQ(captions_of(grid), (std::vector<std::string>{"A", "B", "own"}));
  EXPECT_EQ(*grid.properties().find(Property::Columns), d.host.changes[0].value);

  // The grid holds three columns at this point, which puts position 4 past the end. In the
  // alignment case the first column is valid and only the second is bad, so values have to be
  // checked before anything is inserted; otherwise "x" would stay behind and the count would be 4.
  const struct {
    const char* what;
    int16_t position;
    std::vector<GridColumn> columns;
    int number;
  } refused[] = {
      {"past the end", 4, {{"x", 0, 0}}, 9},
      {"at a negative position", -1, {{"x", 0, 0}}, 9},
      {"an alignment above 2", 0, {{"x", 0, 0}, {"y", 0, 3}}, 380},
      {"a width that is not a number", 0, {{"x", std::numeric_limits<float>::quiet_NaN(), 0}}, 380},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(error_number_of([&] { grid.columns().insert(c.position, c.columns); }), c.number)
        << c.what;
  }
  EXPECT_EQ(grid.columns().count(), 3) << "a refused insert inserted something";
  EXPECT_EQ(d.host.changes.size(), 1u);
}

}  // namespace
}  // namespace platform::forms::testing
