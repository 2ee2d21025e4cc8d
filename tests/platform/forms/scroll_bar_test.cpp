/*
 * Checks how ScrollBar ties its value to its maximum and when it raises the change event. The
 * handler runs inside the setter, after the new value is in place, and only if the value really
 * changed. Setting the maximum can move the value too, which raises the same event and is reported
 * to the host after the maximum.
 */
#include <gtest/gtest.h>

#include "design_form.h"
#include "error_number.h"

namespace platform::forms::testing {
namespace {

TEST(ScrollBar, NewValueRaisesTheChangeEventInsideTheCall) {
  DesignForm d;
  PictureBox& view = d.picture1(0);
  std::vector<int16_t> seen;
  d.hscroll.on_change = [&] {
    seen.push_back(d.hscroll.value());
    // The handler moves another control while set_value is still running, so the picture is
    // already at -600 when the call returns.
    view.set_left(-d.hscroll.value());
  };
  d.hscroll.set_value(600);
  ASSERT_EQ(seen, std::vector<int16_t>{600});
  EXPECT_EQ(view.left(), -600);

  d.hscroll.set_value(600);
  EXPECT_EQ(seen.size(), 1u) << "the same value is no change";
}

TEST(ScrollBar, ValueLiesBetweenZeroAndMaxInEitherOrder) {
  struct Case {
    int16_t max;
    int16_t value;
    bool accepted;
  };
  // Zero is always one end of the range and max the other. With max -40 the values from -40 to 0
  // are accepted, so -1 passes while 1 and -41 are refused; with max 0 only 0 remains.
  const Case cases[] = {
      {4000, 0, true},  {4000, 4000, true}, {4000, 4001, false},    {4000, -1, false},
      {-40, -40, true}, {-40, -1, true},    {-40, 1, false},        {-40, -41, false},
      {0, 0, true},     {0, 1, false},      {-32768, -32768, true},
  };
  for (const Case& c : cases) {
    // A new bar for each case starts at 0, so a refused value can be recognised by the 0 left
    // behind.
    ScrollBar bar(ControlClass::VScrollBar, "VScroll1");
    bar.set_max(c.max);
    int number = error_number_of([&] { bar.set_value(c.value); });
    EXPECT_EQ(number, c.accepted ? 0 : 380) << "max " << c.max << " value " << c.value;
    EXPECT_EQ(bar.value(), c.accepted ? c.value : 0);
  }
}

TEST(ScrollBar, LoweringMaxPullsTheValueBackAndRaisesTheEvent) {
  DesignForm d;
  int events = 0;
  d.vscroll.on_change = [&] { ++events; };
  d.vscroll.set_value(500);
  d.host.changes.clear();

  // The first event came from setting 500; pulling 500 back to 200 raises the second. A maximum of
  // -40 allows -40 to 0, so 200 moves to the nearer end, 0, for the third. Raising it to 1000
  // leaves 0 valid and raises none.
  d.vscroll.set_max(200);
  EXPECT_EQ(d.vscroll.value(), 200);
  EXPECT_EQ(events, 2);
  d.vscroll.set_max(-40);
  EXPECT_EQ(d.vscroll.value(), 0);
  d.vscroll.set_max(1000);
  EXPECT_EQ(d.vscroll.value(), 0);
  EXPECT_EQ(events, 3);

  std::vector<std::string> props;
  for (const Change& c : d.host.changes) {
    props.emplace_back(property_name(c.prop));
  }
  EXPECT_EQ(props, (std::vector<std::string>{"Max", "Value", "Max", "Value", "Max"}));
}

TEST(ScrollBar, ChangesAreOneTo32767) {
  ScrollBar bar(ControlClass::HScrollBar, "HScroll1");
  // The loop variable has 32 bits because 32768 does not fit into int16_t.
  for (int32_t v : {0, -1, 32768}) {
    EXPECT_EQ(error_number_of([&] { bar.set_small_change(v); }), 380) << v;
    EXPECT_EQ(error_number_of([&] { bar.set_large_change(v); }), 380) << v;
  }
  bar.set_small_change(251);
  bar.set_large_change(32767);
  EXPECT_EQ(bar.small_change(), 251);
  EXPECT_EQ(bar.large_change(), 32767);
}

}  // namespace
}  // namespace platform::forms::testing
