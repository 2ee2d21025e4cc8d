/*
 * Checks rounding to the nearest whole number with halves going to the even neighbour, first on
 * doubles alone and then with the range checks of the 16-bit and 32-bit targets. The range applies
 * to the rounded value, so an input slightly outside the target range can still be accepted.
 */
#include "platform/runtime/rounding.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "runtime_error_matchers.h"

namespace platform::runtime {
namespace {

using testing::raised_number;

// 0.49999999999999994 is the double just below 0.5; adding 0.5 and cutting off would give 1.
// 4503599627370497 is 2^52 + 1, where doubles have no fraction left, and must come back unchanged.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double v, rounded;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {-0.5, -0},
      {1.5, 2},
      {2.4, 2},
      {2.6, 3},
      {-2.6, -3},
      {0.49999999999999994, 0},
      {1e16, 1e16},
      {4503599627370497.0, 4503599627370497.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_half_even(c.v), c.rounded) << c.v;
  }
}

TEST(RoundHalfEven, DoesNotDependOnTheRoundingMode) {
  // The result is taken under the changed mode, which is then set back before the check so that
  // later tests do not inherit it.
  std::fesetround(FE_UPWARD);
  double down = round_half_even(2.5);
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(down, 2.0);
}

TEST(RoundToInteger, RaisesOverflowOutsideTheTargetRange) {
  struct Case {
    double v;
    int error16;
    int16_t result16;
  } cases[] = {
      {32767.4, 0, 32767},
      {32767.5, kOverflow, 0},  // rounds to 32768
      {32766.5, 0, 32766},
      {-32768.5, 0, -32768},  // rounds to the even -32768
      {-32769.5, kOverflow, 0},
      {-32768.6, kOverflow, 0},
      {40000, kOverflow, 0},
      {std::numeric_limits<double>::quiet_NaN(), kOverflow, 0},
      {std::numeric_limits<double>::infinity(), kOverflow, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(raised_number([&] { round_to_int16(c.v); }), c.error16) << c.v;
    if (c.error16 == 0) {
      EXPECT_EQ(round_to_int16(c.v), c.result16) << c.v;
    }
  }
  EXPECT_EQ(round_to_int32(2147483647.4), 2147483647);
  EXPECT_EQ(raised_number([] { round_to_int32(2147483647.5); }), kOverflow);
  // The minimum is even, so the half below it rounds back into range, while 2147483647.5 rounds up
  // to the even 2147483648 and overflows.
  EXPECT_EQ(round_to_int32(-2147483648.5), INT32_MIN);
  EXPECT_EQ(raised_number([] { round_to_int32(-2147483649.0); }), kOverflow);
  EXPECT_EQ(round_to_int32(268436304.5), 268436304);
}

}  // namespace
}  // namespace platform::runtime
