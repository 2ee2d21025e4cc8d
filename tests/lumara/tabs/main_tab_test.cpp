// Kind 5 in the main view: tab rows build the main tab control and the page container and draw
// the first tab's window; every other kind-5 row is an option button of the main view.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tab_page_fixture.h"

namespace lumara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace forms = platform::forms;
namespace rt = platform::runtime;

class MainTabTest : public TabPageTest {};

// The window is moved to (50, 100), so a place computed without the main view's offset would fail.
// The second row has a different rectangle, so taking the place from the last row would fail as
// well.
TEST_F(MainTabTest, FirstTabRowPlacesTheTabControlAndPageAndDrawsTheFirstWindow) {
  repo.exec("update table_window_db set top_c = 100, left_c = 50 where id = 1");
  add_tab_row(12, "Orders");
  add_tab_row(40, "Lines", 0, 10, 0, 10);  // later rows add tabs only; their place is not used
  add_page(12, {"order no"});
  add_page(40, {"line no"});

  view_form(1);

  EXPECT_THAT(boxes(), IsEmpty());
  forms::TabControl& tab = main_tab();
  EXPECT_TRUE(tab.visible());
  EXPECT_EQ(tab.container(), nullptr);
  EXPECT_EQ(tab.get_property(forms::TabControl::kDispStored), rt::Value{int64_t{1}});
  // 15 twips per pixel, offset by the main view at (50, 100).
  EXPECT_EQ(tab.top(), 20 * 15 + 100);
  // The default row spans 20 to 220 by 10 to 410 pixels: 200 x 15 = 3000 twips high and 400 x 15 =
  // 6000 wide. The offset moves the control but does not change its size.
  EXPECT_EQ(tab.height(), 200 * 15);
  EXPECT_EQ(tab.left(), 10 * 15 + 50);
  EXPECT_EQ(tab.width(), 400 * 15);
  EXPECT_THAT(tab.captions(), ElementsAre("Orders", "Lines"));
  EXPECT_EQ(tab.tabs_per_row(), 2);
  EXPECT_EQ(tab.tab(), 0);
  // The tag carries the window ids in tab order; a later tab switch picks its window from this
  // string, so it must match the captions one to one.
  EXPECT_EQ(tab.tag(), "12|40");

  forms::PictureBox& page = page_container();
  EXPECT_TRUE(page.visible());
  EXPECT_EQ(page.container(), nullptr);
  // With the tab control at top 400 and 3000 high, the page runs from 750 to 3350, 50 twips above
  // the tab control's lower edge at 3400. The sides leave 80 twips each, hence 160 off the width.
  EXPECT_EQ(page.top(), tab.top() + 350);
  EXPECT_EQ(page.left(), tab.left() + 80);
  EXPECT_EQ(page.height(), tab.height() - 400);
  EXPECT_EQ(page.width(), tab.width() - 160);

  EXPECT_THAT(page_labels(), ElementsAre("order no"));
  EXPECT_EQ(control("Label2(2)").container(), &page);
  // Selecting each new tab while the view is built draws nothing: one lookup, for tab 0.
  EXPECT_THAT(page_lookups(), ElementsAre(plain_lookup(12)));
  EXPECT_EQ(control("Picture1(0)").tag(), "done");
}

TEST_F(MainTabTest, WindowWithoutTabRowsLeavesTabControlAndPageHidden) {
  repo.add_control(kMainObjid, 0, 0, 10, 0, 10, "just a label");
  view_form(1);
  EXPECT_FALSE(main_tab().visible());
  EXPECT_FALSE(page_container().visible());
  EXPECT_THAT(page_lookups(), IsEmpty());
}

// The match needs the exact prefix TAB_D_, case included; TAB_D fails for its missing last
// underscore. The rows carry window id 12 and that window exists, yet it must not be looked up.
TEST_F(MainTabTest, OtherKind5RowsAreOptionButtonsOfTheMainView) {
  const std::vector<std::string> names = {"tab_d_orders", "Tab_D_orders", "TAB_D", "TABLE", ""};
  for (size_t i = 0; i < names.size(); ++i) {
    int16_t top = static_cast<int16_t>(10 * i);
    repo.add_control(kMainObjid, 5, top, top + 8, 2, 60, "choice " + std::to_string(i), names[i],
                     "", 12);
  }
  add_page(12);

  view_form(1);

  EXPECT_THAT(boxes(), IsEmpty());
  EXPECT_FALSE(main_tab().visible());
  EXPECT_THAT(page_lookups(), IsEmpty());
  auto* main = &dynamic_cast<forms::PictureBox&>(control("Picture1(0)"));
  for (size_t i = 0; i < names.size(); ++i) {
    auto& option = control_as<forms::OptionButton>("Option1(" + std::to_string(i + 1) + ")");
    EXPECT_EQ(option.caption(), "choice " + std::to_string(i)) << names[i];
    EXPECT_EQ(option.container(), main);
    EXPECT_TRUE(option.visible());
    // Row i starts 10 x i pixels down, which is 150 x i twips; its height is 8 x 15 = 120 and its
    // width 58 x 15 = 870.
    EXPECT_EQ(option.top(), 150 * static_cast<float>(i));
    EXPECT_EQ(option.height(), 120);
    EXPECT_EQ(option.left(), 30);
    EXPECT_EQ(option.width(), 870);
  }
  EXPECT_EQ(doc().members().main_counts.option, 5);
}

// None of these windows exists, so drawing tab 0 with id -5 ends in the page's error box, while
// the tabs, the list and the main view are still completed.
TEST_F(MainTabTest, TabListHoldsEveryIdAsPlainDecimalAndUnknownWindowsStillAddTabs) {
  add_tab_row(-5, "Minus");
  add_tab_row(0, "Zero");
  add_tab_row(2147483647, "Max");

  view_form(1);

  EXPECT_THAT(boxes(), ElementsAre("Error:Specified TAB Form not found"));
  EXPECT_THAT(page_lookups(), ElementsAre(plain_lookup(-5)));
  EXPECT_EQ(main_tab().tag(), "-5|0|2147483647");
  EXPECT_THAT(main_tab().captions(), ElementsAre("Minus", "Zero", "Max"));
  EXPECT_EQ(page_refreshes(), 0);
  EXPECT_EQ(control("Picture1(0)").tag(), "done");
}

// A null kind stops the page at that row: the label before it stays, the one after it is not
// drawn. The box text after the colon is empty because no missing window was recorded beforehand.
TEST_F(MainTabTest, FailingPageIsReportedAndTheMainViewGoesOn) {
  add_tab_row(12, "Orders");
  repo.add_control(kMainObjid, 0, 300, 320, 0, 100, "after the tabs");
  add_page(12, {"first"});
  repo.add_control(1012, kNull, 0, 10, 0, 10, "broken");
  repo.add_control(1012, 0, 0, 10, 0, 10, "never drawn");

  view_form(1);

  EXPECT_THAT(boxes(), ElementsAre("Error:"));
  EXPECT_THAT(page_labels(), ElementsAre("first"));
  EXPECT_EQ(control("Label1(1)").caption(), "after the tabs");
  EXPECT_THAT(main_tab().captions(), ElementsAre("Orders"));
  EXPECT_EQ(main_tab().tag(), "12");
  EXPECT_EQ(control("Picture1(0)").tag(), "done");
}

// The page container is 400 twips lower and 160 twips narrower than the tab control; a tab
// control smaller than that gives a negative size, which the forms package refuses.
struct SizeCase {
  int16_t height_px, width_px;
  bool refused;
  friend void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.height_px << " x " << c.width_px << " pixels at 10 twips";
  }
};

class PageContainerSizeTest : public TabPageTest, public ::testing::WithParamInterface<SizeCase> {};

// At 10 twips per pixel, 40 pixels give 400 - 400 = 0, which is accepted, and 39 give -10, which
// is refused; for the width, 16 pixels give 0 and 15 give -10.
TEST_P(PageContainerSizeTest, NegativePageSizeEndsTheMainView) {
  site.set_twips_per_pixel(10, 10);
  const SizeCase& c = GetParam();
  add_tab_row(12, "Orders", 0, c.height_px, 0, c.width_px);
  repo.add_control(kMainObjid, 0, 300, 320, 0, 100, "after the tabs");
  add_page(12);

  view_form(1);

  // The refusal ends the main view itself, whose message has a space after Error where a page
  // failure has a colon. The page lookup and the later label are not reached, and the tag stays
  // empty, so the view does not count as done.
  if (c.refused) {
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].starts_with("Error ")) << boxes()[0];
    EXPECT_FALSE(boxes()[0].starts_with("Error:")) << boxes()[0];
    EXPECT_THAT(page_lookups(), IsEmpty());
    EXPECT_EQ(find("Label1(1)"), nullptr);
    EXPECT_EQ(control("Picture1(0)").tag(), "");
  } else {
    EXPECT_THAT(boxes(), IsEmpty());
    EXPECT_THAT(page_lookups(), ElementsAre(plain_lookup(12)));
    EXPECT_EQ(control("Picture1(0)").tag(), "done");
  }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, PageContainerSizeTest,
                         ::testing::Values(SizeCase{40, 400, false}, SizeCase{39, 400, true},
                                           SizeCase{100, 16, false}, SizeCase{100, 15, true}));

}  // namespace
}  // namespace lumara::testing
