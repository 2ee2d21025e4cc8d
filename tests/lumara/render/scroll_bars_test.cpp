// The scroll-bar arrangement for views smaller, wider or higher than the client area, the
// ranges and steps, the clamp for very wide client areas, and scrolling the main view.

#include <gtest/gtest.h>

#include "support/document_fixture.h"

namespace lumara::testing {
namespace {

struct ArrangementCase {
  const char* what;
  float client_width, client_height;
  int view_width_px, view_height_px;  // at 15 twips per pixel
  float h_top, v_left, v_height;
  int16_t h_max, v_max;
};

std::ostream& operator<<(std::ostream& os, const ArrangementCase& c) {
  return os << c.what;
}

class ArrangementTest : public DocumentFixture,
                        public ::testing::WithParamInterface<ArrangementCase> {};

TEST_P(ArrangementTest, BarsAreMovedInOrOutOfSight) {
  const ArrangementCase& c = GetParam();
  site.set_client_size(c.client_width, c.client_height);
  repo.add_window(1, 501, 0, c.view_height_px, 0, c.view_width_px);
  EXPECT_EQ(view_form(1), 0);
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  auto& h = control_as<forms::ScrollBar>("HScroll1");
  auto& v = control_as<forms::ScrollBar>("VScroll1");
  EXPECT_TRUE(h.visible());
  EXPECT_TRUE(v.visible());
  EXPECT_EQ(h.left(), 0);
  EXPECT_EQ(v.top(), 0);
  EXPECT_EQ(h.width(), c.client_width);
  EXPECT_EQ(h.top(), c.h_top);
  EXPECT_EQ(v.left(), c.v_left);
  EXPECT_EQ(v.height(), c.v_height);
  EXPECT_EQ(h.max(), c.h_max);
  EXPECT_EQ(v.max(), c.v_max);
  const auto& stacking = form().stacking(nullptr);
  EXPECT_EQ(stacking.back(), &v);
  EXPECT_EQ(stacking[stacking.size() - 2], &h);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ArrangementTest,
    ::testing::Values(
        ArrangementCase{"smaller", 12000, 9000, 400, 200, 9000, 12000, 9000, -6000, -6000},
        ArrangementCase{"wider", 12000, 9000, 1000, 200, 8745, 12000, 8745, 3000, -5745},
        // Higher only, but wider than the client area left of the vertical bar.
        ArrangementCase{"higher and wide", 12000, 9000, 790, 667, 8745, 11745, 8745, 105, 1260},
        ArrangementCase{"higher and narrow", 12000, 9000, 400, 667, 9000, 11745, 9000, -5745, 1005},
        ArrangementCase{"both", 12000, 9000, 1000, 1000, 8745, 11745, 8745, 3255, 6255},
        // Half a twip of excess rounds to the even neighbour.
        ArrangementCase{"half twips", 11999.5f, 9000, 800, 200, 8745, 11999.5f, 8745, 0, -5745},
        ArrangementCase{"one and a half twips", 11998.5f, 9000, 800, 200, 8745, 11998.5f, 8745, 2,
                        -5745},
        // A client area much wider than the view: the range stops at -32768 (out of sight).
        ArrangementCase{"wide screen", 60000, 9000, 400, 200, 9000, 60000, 9000, -32768, -6000}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST(ScrollStepTest, StepsAreAFraction16thAndAQuarterOfTheRangePlusOne) {
  struct Case {
    float client_width;
    int view_width_px;
    int16_t max, small, large;
  };
  for (Case c : {Case{11000, 1000, 4000, 251, 1001}, Case{12040, 800, -40, 3, 11},
                 Case{12000, 800, 0, 1, 1}, Case{60000, 400, -32768, 2049, 8193}}) {
    SCOPED_TRACE(c.max);
    RepoFixture repo;
    FakeSite site;
    site.route(repo);
    site.set_client_size(c.client_width, 9000);
    repo.add_window(1, 501, 0, 10, 0, c.view_width_px);
    DocumentHarness h(site, repo);
    h.view_form(ViewFormCall(1));
    auto& bar = dynamic_cast<forms::ScrollBar&>(h.control("HScroll1"));
    EXPECT_EQ(bar.max(), c.max);
    EXPECT_EQ(bar.small_change(), c.small);
    EXPECT_EQ(bar.large_change(), c.large);
  }
}

// A view more than 32767 twips wider than the area left of the vertical bar still overflows:
// the bars are placed, their ranges are not set, and the call ends with the error report.
TEST_F(ArrangementTest, ViewFarWiderThanTheClientAreaOverflows) {
  site.set_client_size(200, 200);
  repo.add_window(1, 501, 0, 200, 0, 2184);
  repo.add_control(501, 0, 1, 2, 1, 2, "never");
  view_form(1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Error Overflow"});
  auto& v = control_as<forms::ScrollBar>("VScroll1");
  EXPECT_EQ(v.left(), -55);
  EXPECT_EQ(v.max(), 32767);  // the design-time range, untouched
  EXPECT_FALSE(v.visible());
  EXPECT_EQ(find("Label1(1)"), nullptr);
}

TEST_F(ArrangementTest, ScrollingMovesTheMainViewToTheNegatedValue) {
  repo.add_window(1, 501, 40, 1000, 50, 2000);
  view_form(1);
  auto& main = control("Picture1(0)");
  ASSERT_EQ(main.left(), 50);
  doc().controls().HScroll1->set_value(600);
  EXPECT_EQ(main.left(), -600);
  doc().controls().VScroll1->set_value(250);
  EXPECT_EQ(main.top(), -250);
  doc().controls().HScroll1->set_value(0);
  EXPECT_EQ(main.left(), 0);
}

// The client area changing size after the view was drawn: the bars are arranged for the new
// size, a value past the new range is pulled back (moving the view with it), and every other
// stored position stays.
TEST_F(ArrangementTest, ANewClientSizeArrangesTheBarsAgain) {
  site.set_client_size(6000, 4500);
  repo.add_window(1, 501, 0, 600, 0, 1000);  // 15000 x 9000 twips
  repo.add_control(501, 0, 30, 40, 10, 60, "Name");
  view_form(1);
  auto& h = control_as<forms::ScrollBar>("HScroll1");
  auto& v = control_as<forms::ScrollBar>("VScroll1");
  auto& main = control("Picture1(0)");
  const forms::Control& label = control("Label1(1)");
  float label_left = label.left(), label_top = label.top();
  ASSERT_EQ(h.max(), 9255);
  h.set_value(9000);
  ASSERT_EQ(main.left(), -9000);

  struct Step {
    float width, height;
    float h_top, v_left;
    int16_t h_max, v_max, h_value;
  } steps[] = {
      {12000, 6000, 5745, 11745, 3255, 3255, 3255},   // both bars stay, the range shrinks
      {24000, 18000, 18000, 24000, -9000, -9000, 0},  // both out of sight, back to the start
      {6000, 4500, 4245, 5745, 9255, 4755, 0},        // both back in sight
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.width);
    site.set_client_size(s.width, s.height);
    ASSERT_EQ(harness().document_object().client_area_changed(), platform::component::kOk);
    EXPECT_EQ(h.top(), s.h_top);
    EXPECT_EQ(v.left(), s.v_left);
    EXPECT_EQ(h.width(), s.width);
    EXPECT_EQ(h.max(), s.h_max);
    EXPECT_EQ(v.max(), s.v_max);
    EXPECT_EQ(h.value(), s.h_value);
    EXPECT_EQ(main.left(), -s.h_value);
    EXPECT_EQ(label.left(), label_left);
    EXPECT_EQ(label.top(), label_top);
    EXPECT_EQ(main.width(), 15000);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ArrangementTest, ANewClientSizeBeforeAnyViewChangesNothing) {
  site.set_client_size(6000, 4500);
  auto& h = control_as<forms::ScrollBar>("HScroll1");
  float top = h.top();
  EXPECT_EQ(harness().document_object().client_area_changed(), platform::component::kOk);
  EXPECT_EQ(h.top(), top);
  EXPECT_FALSE(h.visible());
}

// A client area so small that the range overflows: the failure goes back to the host with its
// description, and no message box is shown for it.
TEST_F(ArrangementTest, ANewClientSizeThatOverflowsTheRangeIsReported) {
  repo.add_window(1, 501, 0, 200, 0, 2184);
  view_form(1);
  site.set_client_size(200, 200);
  EXPECT_FALSE(platform::component::succeeded(harness().document_object().client_area_changed()));
  std::string description;
  harness().document_object().last_error_description(&description);
  EXPECT_EQ(description, "Overflow");
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace lumara::testing
