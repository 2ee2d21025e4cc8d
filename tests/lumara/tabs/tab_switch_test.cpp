// Selecting a main tab once the main view is done draws the window of that tab's piece of the
// tab list, replacing the page drawn before; before "done" and for pieces that are no window
// id, nothing is drawn.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tab_page_fixture.h"

namespace lumara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TabSwitchTest : public TabPageTest {
 protected:
  // Tabs with the pieces 12, 40 and 7; window 40 has more controls than the others.
  void three_tabs() {
    add_tab_row(12, "twelve");
    add_tab_row(40, "forty");
    add_tab_row(7, "seven");
    add_page(12, {"page 12"});
    add_page(40, {"page 40 a", "page 40 b"});
    repo.add_control(1040, 3, 50, 60, 5, 95, "", "text of 40");
    add_page(7, {"page 7"});
  }
};

TEST_F(TabSwitchTest, SelectedTabDrawsItsWindowAfreshEachTime) {
  three_tabs();
  view_form(1);
  ASSERT_THAT(page_labels(), ElementsAre("page 12"));

  select_tab(2);
  EXPECT_THAT(page_labels(), ElementsAre("page 7"));

  select_tab(0);
  EXPECT_THAT(page_labels(), ElementsAre("page 12"));
  EXPECT_THAT(page_lookups(), ElementsAre(plain_lookup(12), plain_lookup(7), plain_lookup(12)));
  EXPECT_THAT(boxes(), IsEmpty());
}

TEST_F(TabSwitchTest, ControlsOfTheTabBeforeAreGone) {
  three_tabs();
  view_form(1);
  select_tab(1);
  EXPECT_THAT(page_labels(), ElementsAre("page 40 a", "page 40 b"));
  EXPECT_EQ(control("Text2(2)").text(), "text of 40");

  select_tab(0);
  EXPECT_THAT(page_labels(), ElementsAre("page 12"));
  EXPECT_EQ(find("Label2(3)"), nullptr);
  EXPECT_EQ(find("Text2(2)"), nullptr);
  EXPECT_EQ(doc().members().page_counts.label, 2);
  EXPECT_EQ(doc().members().page_counts.text, 1);
}

TEST_F(TabSwitchTest, PiecesThatAreNoWindowIdDrawNothing) {
  add_tab_row(12, "twelve");
  add_tab_row(0, "zero");
  add_tab_row(-3, "negative");
  add_page(12, {"page 12"});
  add_page(0, {"page 0"});
  add_page(-3, {"page -3"});
  view_form(1);
  site.clear_records();

  select_tab(1);
  select_tab(2);
  // A current tab beyond the last piece of the list.
  main_tab().set_tag("12");
  select_tab(1);

  EXPECT_THAT(page_lookups(), IsEmpty());
  EXPECT_THAT(page_labels(), ElementsAre("page 12"));
  EXPECT_THAT(boxes(), IsEmpty());
}

TEST_F(TabSwitchTest, MainViewThatEndedInItsErrorHandlerNeverOpensTheGate) {
  three_tabs();
  repo.add_control(kMainObjid, kNull, 0, 10, 0, 10);
  view_form(1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error ")) << boxes()[0];
  ASSERT_NE(control("Picture1(0)").tag(), "done");
  site.clear_records();

  select_tab(2);
  select_tab(1);

  EXPECT_THAT(page_lookups(), IsEmpty());
  EXPECT_THAT(page_labels(), ElementsAre("page 12"));
}

TEST_F(TabSwitchTest, GateComparesDoneExactly) {
  three_tabs();
  view_form(1);
  control("Picture1(0)").set_tag("Done");
  select_tab(2);
  EXPECT_THAT(page_labels(), ElementsAre("page 12"));
}

TEST_F(TabSwitchTest, PageControlsFollowTheScrolledMainView) {
  site.set_client_size(3000, 2000);  // smaller than the main view, so both bars can move
  three_tabs();
  view_form(1);
  const float tab_top = main_tab().top(), page_left = page_container().left();

  control_as<platform::forms::ScrollBar>("HScroll1").set_value(600);
  control_as<platform::forms::ScrollBar>("VScroll1").set_value(300);
  ASSERT_EQ(control("Picture1(0)").left(), -600);
  ASSERT_EQ(control("Picture1(0)").top(), -300);
  select_tab(2);

  // The label of window 7 lies at 5 x 5 pixels.
  EXPECT_EQ(control("Label2(2)").left(), 5 * 15 - 600);
  EXPECT_EQ(control("Label2(2)").top(), 5 * 15 - 300);
  // The tab control and the page container lie on the document and do not scroll.
  EXPECT_EQ(main_tab().top(), tab_top);
  EXPECT_EQ(page_container().left(), page_left);
}

}  // namespace
}  // namespace lumara::testing
