/*
 * Covers the property setters of the individual control classes: which values they accept, which
 * error number a refusal raises, and what the host is told. A value out of range raises 380, and a
 * property the class does not have raises 438. Most tests work on a DesignForm, often on a freshly
 * loaded element whose starting values come from the design. A refused call has to leave both the
 * value and the list of recorded changes as they were.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "design_form.h"
#include "error_number.h"

namespace platform::forms::testing {
namespace {

TEST(Geometry, NegativeSizesAreRefusedAndLeaveTheValue) {
  DesignForm d;
  Label& label = d.label1.load(1);
  // NaN compares false with every number, so a plain "less than zero" check would let it through;
  // it needs a test of its own.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case refused[] = {
      {"negative width", [&] { label.set_width(-1); }},
      {"negative height", [&] { label.set_height(-0.5f); }},
      {"NaN left", [&] { label.set_left(nan); }},
      {"NaN top", [&] { label.set_top(nan); }},
      {"NaN width", [&] { label.set_width(nan); }},
  };
  // The count is compared afterwards to show that a refused value is not reported to the host
  // either.
  size_t before = d.host.changes.size();
  for (const Case& c : refused) {
    EXPECT_EQ(error_number_of(c.call), 380) << c.what;
  }
  EXPECT_EQ(d.host.changes.size(), before);
  EXPECT_EQ(label.width(), 975);
  EXPECT_EQ(label.height(), 255);
  EXPECT_EQ(label.left(), 2640);
}

TEST(Geometry, ZeroSizesAndAnyPositionAreAccepted) {
  DesignForm d;
  Label& label = d.label1.load(1);
  label.set_width(0);
  label.set_height(0);
  label.set_left(-600);
  // Below the smallest 16-bit integer and with a fraction, so positions must be neither limited to
  // 16 bits nor rounded.
  label.set_top(-32768.5f);
  EXPECT_EQ(label.width(), 0);
  EXPECT_EQ(label.height(), 0);
  EXPECT_EQ(label.left(), -600);
  EXPECT_EQ(label.top(), -32768.5f);
}

TEST(Geometry, LineHasEndPointsInsteadOfABox) {
  DesignForm d;
  Line& line = d.line1.load(1);
  line.set_x1(75);
  line.set_y2(150);
  // The box setters can be called on a Line but raise 438, as for a property that does not exist,
  // and not 380.
  EXPECT_EQ(error_number_of([&] { line.set_left(0); }), 438);
  EXPECT_EQ(error_number_of([&] { line.set_width(10); }), 438);
  // X1 and Y2 are the values just set; Y1 480 and X2 3480 remain from the design line (2640, 480)
  // to (3480, 480). Left, Top, Width and Height must not appear.
  EXPECT_EQ(props_json(line.properties()),
            nlohmann::json::parse(R"({"Visible":false,"Tag":"","X1":75,"Y1":480,
                                                         "X2":3480,"Y2":150})"));
}

TEST(TextProperties, OnlyTheirClassesHaveCaptionAndText) {
  DesignForm d;
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  // The setters and getters compile for these classes, so the refusal happens at run time; reading
  // is refused like writing.
  const Case refused[] = {
      {"caption of a text box", [&] { d.text1(0).set_caption("x"); }},
      {"text of a label", [&] { d.label1(0).set_text("x"); }},
      {"caption read of a scroll bar", [&] { (void)d.hscroll.caption(); }},
      {"text of a picture box", [&] { d.picture1(0).set_text("x"); }},
      {"caption of a tab control", [&] { d.sstab1(0).set_caption("x"); }},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(error_number_of(c.call), 438) << c.what;
  }
}

TEST(TextProperties, ListBoxTakesAnyTextWithAnEmptyList) {
  DesignForm d;
  ListBox& list = d.list1.load(1);
  // The list has no items, and the text is kept as given instead of being matched against them.
  list.set_text("nothing like an item");
  EXPECT_EQ(list.text(), "nothing like an item");
  EXPECT_EQ(props_json(list.properties())["Text"], "nothing like an item");
}

TEST(Shape, TemplateAppearanceAndRanges) {
  DesignForm d;
  Shape& strip = d.shape1.load(1);
  EXPECT_EQ(strip.border_style(), 1);
  EXPECT_EQ(strip.draw_mode(), 13);
  EXPECT_EQ(strip.fill_style(), 1);
  strip.set_fill_style(0);
  strip.set_border_style(0);
  EXPECT_EQ(strip.fill_style(), 0);
  EXPECT_EQ(strip.border_style(), 0);
  // Zero was accepted for the border and fill styles above, but it is refused for the draw mode.
  EXPECT_EQ(error_number_of([&] { strip.set_border_style(7); }), 380);
  EXPECT_EQ(error_number_of([&] { strip.set_draw_mode(0); }), 380);
  EXPECT_EQ(error_number_of([&] { strip.set_draw_mode(17); }), 380);
  EXPECT_EQ(error_number_of([&] { strip.set_fill_style(8); }), 380);
}

TEST(OptionButton, SelectingOneClearsTheOthersOfTheSameContainerOnly) {
  DesignForm d;
  OptionButton& a = d.option1.load(1);
  OptionButton& b = d.option1.load(2);
  OptionButton& elsewhere = d.option1.load(3);
  a.set_container(&d.picture1(0));
  b.set_container(&d.picture1(0));
  // This button stays directly on the form, while a and b share Picture1(0). Both a and elsewhere
  // can therefore be on at once, which gives b one button to clear and one to leave alone.
  elsewhere.set_value(true);
  a.set_value(true);
  d.host.changes.clear();

  b.set_value(true);
  EXPECT_TRUE(b.value());
  EXPECT_FALSE(a.value());
  EXPECT_TRUE(elsewhere.value());
  std::vector<nlohmann::json> changes = d.host.take_json();
  // The newly selected button is reported first and the cleared one second; elsewhere is not
  // reported at all.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0],
            nlohmann::json({{"op", "set"}, {"id", b.id()}, {"prop", "Value"}, {"value", true}}));
  EXPECT_EQ(changes[1],
            nlohmann::json({{"op", "set"}, {"id", a.id()}, {"prop", "Value"}, {"value", false}}));
}

TEST(CheckBox, ValueRange) {
  // Works without a form or host, so the range check belongs to the control itself.
  CheckBox box("Check1", "Check1");
  box.set_value(2);
  EXPECT_EQ(box.value(), 2);
  EXPECT_EQ(error_number_of([&] { box.set_value(3); }), 380);
  EXPECT_EQ(error_number_of([&] { box.set_value(-1); }), 380);
}

}  // namespace
}  // namespace platform::forms::testing
