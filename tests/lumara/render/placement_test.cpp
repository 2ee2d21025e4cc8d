// The standard placement: positions from the row's pixels and the screen factors, offset by
// the main view; 16-bit overflow bounds; single-precision sums; what a failure leaves.

#include <gtest/gtest.h>

#include "host/shared/property_json.h"
#include "lumara/render/row_kind_table.h"
#include "lumara/tabs/tab_row_views.h"
#include "platform/runtime/runtime_error.h"
#include "support/document_fixture.h"

namespace lumara::testing {
namespace {

class PlacementTest : public DocumentFixture {};

TEST_F(PlacementTest, LabelIsScaledAndOffsetByTheMainView) {
  repo.add_window(1, 501, 100, 500, 50, 500);
  repo.add_control(501, 0, 10, 30, 5, 105, "Name:");
  view_form(1);
  auto& label = control_as<forms::Label>("Label1(1)");
  EXPECT_EQ(label.top(), 150 + 100);
  EXPECT_EQ(label.height(), 300);
  EXPECT_EQ(label.left(), 75 + 50);
  EXPECT_EQ(label.width(), 1500);
  EXPECT_EQ(label.caption(), "Name:");
  EXPECT_EQ(label.container(), &(*doc().controls().Picture1)(0));
  EXPECT_EQ(doc().members().main_counts.label, 1);
}

// top_c 2184 at factor 15 is 32760 twips; the sum with the main view's Top is single precision,
// so it may pass 32767 without overflowing.
TEST_F(PlacementTest, OffsetSumIsSinglePrecision) {
  repo.add_window(1, 501, 100, 200, 0, 100);
  repo.add_control(501, 0, 2184, 2185, 0, 1, "far down");
  view_form(1);
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  EXPECT_EQ(control("Label1(1)").top(), 32860);
}

TEST_F(PlacementTest, NullTitleAndNameGiveEmptyTexts) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 0, 1, 2, 1, 2, kNull);
  repo.add_control(501, 4, 1, 2, 1, 2, kNull);
  repo.add_control(501, 3, 1, 2, 1, 2, "title", kNull);
  view_form(1);
  EXPECT_EQ(control("Label1(1)").caption(), "");
  EXPECT_EQ(control("Command1(1)").caption(), "");
  EXPECT_EQ(control("Text1(1)").text(), "");
}

// The screen factors are the twips per pixel rounded to 16-bit integers, halves to even.
TEST_F(PlacementTest, FactorsRoundHalvesToEven) {
  struct Case {
    float twips;
    int16_t factor;
  };
  for (Case c : {Case{15, 15}, Case{12, 12}, Case{4.5f, 4}, Case{5.5f, 6}, Case{14.5f, 14},
                 Case{14.6f, 15}}) {
    site.set_twips_per_pixel(c.twips, c.twips);
    render::Factors f = render::read_factors(form());
    EXPECT_EQ(f.x, c.factor) << c.twips;
    EXPECT_EQ(f.y, c.factor) << c.twips;
  }
  site.set_twips_per_pixel(15, 12);
  EXPECT_EQ(render::read_factors(form()).x, 15);
  EXPECT_EQ(render::read_factors(form()).y, 12);
}

TEST_F(PlacementTest, Dpi320GivesFactor4) {
  site.set_dpi(320);
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 0, 10, 20, 10, 30);
  view_form(1);
  EXPECT_EQ(control("Picture1(0)").height(), 400);
  EXPECT_EQ(control("Label1(1)").left(), 40);
  EXPECT_EQ(control("Label1(1)").width(), 80);
}

struct BoundCase {
  double dpi;
  const char* what;  // which edge or difference holds the value
  int value;
  int error;  // 0: drawn
};

std::ostream& operator<<(std::ostream& os, const BoundCase& c) {
  return os << c.what << " " << c.value << " at " << c.dpi << " dpi";
}

class PlacementBoundTest : public DocumentFixture,
                           public ::testing::WithParamInterface<BoundCase> {};

// Every 16-bit product and difference is tested: at factor 15 the bound is 2184 pixels, at
// factor 12 it is 2730. A negative size is no overflow but is refused by the control.
TEST_P(PlacementBoundTest, RowEdgesWithinAndBeyondTheBound) {
  const BoundCase& c = GetParam();
  site.set_dpi(c.dpi);
  repo.add_window(1, 501, 0, 10, 0, 10);
  std::string what = c.what;
  int top = 0, bottom = 1, left = 0, right = 1;
  if (what == "top_c") {
    top = c.value, bottom = c.value + 1;
  }
  if (what == "left_c") {
    left = c.value, right = c.value + 1;
  }
  if (what == "height") {
    bottom = c.value;
  }
  if (what == "width") {
    right = c.value;
  }
  repo.add_control(501, 0, top, bottom, left, right, "edge");
  view_form(1);
  if (c.error == 0) {
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    EXPECT_TRUE(control("Label1(1)").visible());
  } else {
    ASSERT_EQ(boxes().size(), 1u);
    std::string expected =
        c.error == platform::runtime::kOverflow ? "Error Overflow" : "Error Invalid property value";
    EXPECT_EQ(boxes()[0], expected);
    EXPECT_FALSE(control("Label1(1)").visible());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, PlacementBoundTest,
    ::testing::Values(BoundCase{96, "top_c", 2184, 0}, BoundCase{96, "top_c", 2185, 6},
                      BoundCase{96, "top_c", -2184, 0}, BoundCase{96, "top_c", -2185, 6},
                      BoundCase{96, "left_c", 2184, 0}, BoundCase{96, "left_c", 2185, 6},
                      BoundCase{96, "left_c", -2185, 6}, BoundCase{96, "height", 2184, 0},
                      BoundCase{96, "height", 2185, 6}, BoundCase{96, "width", 2184, 0},
                      BoundCase{96, "width", 2185, 6}, BoundCase{96, "width", -2185, 6},
                      BoundCase{96, "height", -2184, 380}, BoundCase{96, "width", -1, 380},
                      BoundCase{120, "top_c", 2730, 0}, BoundCase{120, "top_c", 2731, 6},
                      BoundCase{120, "left_c", -2730, 0}, BoundCase{120, "left_c", -2731, 6},
                      BoundCase{120, "height", 2730, 0}, BoundCase{120, "height", 2731, 6}));

TEST_F(PlacementTest, FailureOnTheThirdControlLeavesTheFirstTwoAndAHiddenThird) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 0, 1, 2, 1, 2, "one");
  repo.add_control(501, 0, 1, 2, 1, 2, "two");
  repo.add_control(501, 0, 5, 4, 1, 2, "three");  // negative height: refused
  repo.add_control(501, 0, 1, 2, 1, 2, "four");
  view_form(1);
  EXPECT_TRUE(control("Label1(1)").visible());
  EXPECT_TRUE(control("Label1(2)").visible());
  auto& third = control("Label1(3)");
  EXPECT_FALSE(third.visible());
  EXPECT_EQ(third.top(), 75);            // set before the refusal
  EXPECT_EQ(third.caption(), "Label1");  // the template's caption: never reached
  EXPECT_EQ(find("Label1(4)"), nullptr);
  EXPECT_EQ(doc().members().main_counts.label, 3);
  EXPECT_NE(control("Picture1(0)").tag(), "done");
}

// The counter is set directly: a repository with 32767 rows would only make the test slow.
TEST_F(PlacementTest, CounterAtItsMaximumOverflowsBeforeLoading) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 0, 1, 2, 1, 2, "never");
  view_form(1);
  doc().members().main_counts.label = 32767;
  render::View view = tabs::main_view(doc().state());
  repository::ControlRow row;
  repository::Session& call = session();
  EXPECT_THROW(
      {
        try {
          render::render_row(view, row, render::read_factors(form()), call);
        } catch (const platform::runtime::RuntimeError& e) {
          EXPECT_EQ(e.number(), platform::runtime::kOverflow);
          throw;
        }
      },
      platform::runtime::RuntimeError);
  EXPECT_EQ(doc().members().main_counts.label, 32767);
  EXPECT_EQ(form().array("Label1")->count(), 2);  // the template and Label1(1)
}

// A combo box keeps its template's height: a bottom_c that would overflow the height product
// or lies above top_c causes no error. The same rows as list boxes fail.
TEST_F(PlacementTest, ComboBoxIgnoresBottomEdge) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 7, 10, 32767, 1, 2, "", "", "first");
  repo.add_control(501, 11, 10, 0, 1, 2, "", "", "second");
  repo.add_control(501, 9, 10, 0, 1, 2);
  view_form(1);
  EXPECT_EQ(control("Combo1(1)").height(), 315);
  EXPECT_EQ(control("Combo1(1)").text(), "first");
  EXPECT_EQ(control("Combo1(2)").height(), 315);
  EXPECT_TRUE(control("Combo1(2)").visible());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Error Invalid property value");
  EXPECT_FALSE(control("List1(1)").visible());
}

TEST_F(PlacementTest, ListBoxShowsTheTitleWithAnEmptyListWhateverItemsExist) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 9, 1, 5, 1, 5, "chosen", "", "", 0, 77);
  repo.add_value_item(77, "item", 10);
  view_form(1);
  EXPECT_EQ(control("List1(1)").text(), "chosen");
  EXPECT_EQ(host::shared::properties_json(control("List1(1)").properties())
                .value("List", nlohmann::json::array())
                .size(),
            0u);
}

TEST_F(PlacementTest, CheckBoxComesInFrontOfEarlierSiblings) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 6, 1, 2, 1, 2, "");
  view_form(1);
  auto& check = control("Check1(1)");
  EXPECT_TRUE(check.visible());
  EXPECT_EQ(check.caption(), "");
  EXPECT_EQ(form().stacking(&(*doc().controls().Picture1)(0)).back(), &check);
}

}  // namespace
}  // namespace lumara::testing
