// Kind 5 on a tab page: "TAB" rows build the nested strip SSTab2(0), placed like the main tab
// control; other kind-5 rows are option buttons of the page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tab_page_fixture.h"

namespace lumara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace forms = platform::forms;
namespace rt = platform::runtime;

class NestedTabTest : public TabPageTest {
 protected:
  // Adds the row to the page window's objid, 1000 + window_id, the same rule add_page uses. The
  // default rectangle is 30 pixels high and 200 wide.
  void add_nested_row(int32_t window_id, const std::string& name, const std::string& title,
                      int16_t top = 10, int16_t bottom = 40, int16_t left = 20,
                      int16_t right = 220) {
    repo.add_control(1000 + window_id, 5, top, bottom, left, right, title, name);
  }
};

// The leading letters TAB are enough on a page, so TABLE_OF_PARTS becomes a tab here although it
// would be an option button in the main view.
TEST_F(NestedTabTest, TabRowsOfAPageBuildOneStripPlacedByTheFirst) {
  repo.exec("update table_window_db set top_c = 100, left_c = 50 where id = 1");
  add_tab_row(12, "twelve");
  add_page(12);
  add_nested_row(12, "TABLE_OF_PARTS", "Parts");
  add_nested_row(12, "TAB_X", "Prices", 0, 5, 0, 5);
  add_nested_row(12, "TAB", "Stock", 0, 5, 0, 5);

  view_form(1);

  EXPECT_THAT(boxes(), IsEmpty());
  forms::TabControl& strip = nested_tab();
  EXPECT_TRUE(strip.visible());
  EXPECT_EQ(strip.get_property(forms::TabControl::kDispStored), rt::Value{int64_t{1}});
  EXPECT_THAT(strip.captions(), ElementsAre("Parts", "Prices", "Stock"));
  EXPECT_EQ(strip.tabs_per_row(), 3);
  EXPECT_EQ(strip.tab(), 0);
  // Relative to the main view's origin (50, 100), not to the page container; on the document.
  EXPECT_EQ(strip.container(), nullptr);
  // 10 x 15 + 100 = 250, and for the left edge 20 x 15 + 50 = 350; the size comes from the first
  // row, not from the 5 x 5 pixel rows after it.
  EXPECT_EQ(strip.top(), 10 * 15 + 100);
  EXPECT_EQ(strip.height(), 30 * 15);
  EXPECT_EQ(strip.left(), 20 * 15 + 50);
  EXPECT_EQ(strip.width(), 200 * 15);
  // Counts the tabs of the strip, not elements of the control array: three tabs live in the one
  // control SSTab2(0).
  EXPECT_EQ(doc().members().page_counts.tab, 3);
  // The nested strip shows no windows.
  EXPECT_THAT(page_lookups(), ElementsAre(plain_lookup(12)));
}

// Neither name starts with TAB in capitals. Elements drawn on a page begin at index 2, so the rows
// become Option2(2) and Option2(3), at 10 x 15 = 150 and 30 x 15 = 450.
TEST_F(NestedTabTest, OtherKind5RowsAreOptionButtonsOfThePage) {
  add_tab_row(12, "twelve");
  add_page(12);
  add_nested_row(12, "tab_lower", "first", 10, 20, 1, 50);
  add_nested_row(12, "TA", "second", 30, 40, 1, 50);

  view_form(1);

  EXPECT_THAT(boxes(), IsEmpty());
  EXPECT_FALSE(nested_tab().visible());
  for (auto [name, caption, top] :
       {std::tuple{"Option2(2)", "first", 150}, std::tuple{"Option2(3)", "second", 450}}) {
    auto& option = control_as<forms::OptionButton>(name);
    EXPECT_EQ(option.container(), &page_container()) << name;
    EXPECT_EQ(option.caption(), caption);
    EXPECT_EQ(option.top(), top);
    EXPECT_EQ(option.height(), 150);
    EXPECT_TRUE(option.visible());
  }
  EXPECT_EQ(find("Option1(1)"), nullptr);
}

// The strip is one reused control, so nothing of the page before may carry over: three tabs become
// one, and the rectangle is that of window 40's row.
TEST_F(NestedTabTest, NextPageSetsTheStripUpAnew) {
  add_tab_row(12, "twelve");
  add_tab_row(40, "forty");
  add_page(12);
  add_nested_row(12, "TAB_A", "a1");
  add_nested_row(12, "TAB_B", "a2");
  add_nested_row(12, "TAB_C", "a3");
  add_page(40);
  add_nested_row(40, "TAB_D", "b1", 60, 70, 5, 25);
  view_form(1);

  select_tab(1);

  forms::TabControl& strip = nested_tab();
  EXPECT_TRUE(strip.visible());
  EXPECT_THAT(strip.captions(), ElementsAre("b1"));
  EXPECT_EQ(strip.top(), 60 * 15);
  EXPECT_EQ(strip.height(), 10 * 15);
  EXPECT_EQ(strip.left(), 5 * 15);
  EXPECT_EQ(strip.width(), 20 * 15);
  EXPECT_EQ(doc().members().page_counts.tab, 1);
}

// The strip is hidden and its counter goes back to 0. Returning to the first page shows one
// caption again, not a second copy added to the old one.
TEST_F(NestedTabTest, PageWithoutTabRowsHidesTheStripOfThePageBefore) {
  add_tab_row(12, "twelve");
  add_tab_row(40, "forty");
  add_page(12);
  add_nested_row(12, "TAB_A", "a1");
  add_page(40, {"no strip here"});
  view_form(1);
  ASSERT_TRUE(nested_tab().visible());

  select_tab(1);
  EXPECT_FALSE(nested_tab().visible());
  EXPECT_EQ(doc().members().page_counts.tab, 0);

  select_tab(0);
  EXPECT_TRUE(nested_tab().visible());
  EXPECT_THAT(nested_tab().captions(), ElementsAre("a1"));
}

// The width is 20 - 220 = -200 pixels, a negative size that fails the page. Unlike a refused size
// of the page container, this lets the main view finish.
TEST_F(NestedTabTest, RefusedStripSizeFailsOnlyThePage) {
  add_tab_row(12, "twelve");
  repo.add_control(kMainObjid, 0, 300, 320, 0, 100, "after the tabs");
  add_page(12);
  add_nested_row(12, "TAB_A", "a1", 10, 40, 220, 20);  // right edge left of the left edge

  view_form(1);

  EXPECT_THAT(boxes(), ElementsAre("Error:"));
  EXPECT_EQ(control("Label1(1)").caption(), "after the tabs");
  EXPECT_EQ(control("Picture1(0)").tag(), "done");
}

}  // namespace
}  // namespace lumara::testing
