/*
 * Pins the limits of the checked integer arithmetic by putting operands whose result just fits
 * beside operands whose result just does not. A failing operation is expected to raise a run-time
 * error, which raised_number turns into its number, with 0 standing for a normal return.
 */
#include "platform/runtime/checked.h"

#include <gtest/gtest.h>

#include "runtime_error_matchers.h"

namespace platform::runtime {
namespace {

using testing::raised_number;

TEST(Checked16, RaisesOverflowOutsideSixteenBits) {
  struct Case {
    char op;
    int16_t a, b;
    int16_t result;  // when error is 0
    int error;
  } cases[] = {
      {'+', 32766, 1, 32767, 0},
      {'+', 32767, 1, 0, kOverflow},
      {'+', -32768, -1, 0, kOverflow},
      {'+', -32768, 32767, -1, 0},
      {'-', -32767, 1, -32768, 0},
      {'-', -32768, 1, 0, kOverflow},
      {'-', 0, -32768, 0, kOverflow},
      {'-', 32767, -1, 0, kOverflow},
      {'*', 181, 181, 32761, 0},
      {'*', 182, 181, 0, kOverflow},
      {'*', -32768, -1, 0, kOverflow},
      {'*', -32768, 1, -32768, 0},
      {'*', 15, 2185, 32775 - 65536, kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + c.op + std::to_string(c.b));
    // One lambda serves both checks below. The error number is compared first, and the result is
    // asked for only when no error is expected, since a raise in the second call would leave the
    // test body.
    auto run = [&] {
      switch (c.op) {
        case '+':
          return add16(c.a, c.b);
        case '-':
          return sub16(c.a, c.b);
        default:
          return mul16(c.a, c.b);
      }
    };
    EXPECT_EQ(raised_number(run), c.error);
    if (c.error == 0) {
      EXPECT_EQ(run(), c.result);
    }
  }
}

TEST(Checked32, RaisesOverflowOutsideThirtyTwoBits) {
  EXPECT_EQ(add32(2147483646, 1), 2147483647);
  EXPECT_EQ(raised_number([] { add32(2147483647, 1); }), kOverflow);
  EXPECT_EQ(raised_number([] { add32(INT32_MIN, -1); }), kOverflow);
  // 46340 is the largest number whose square fits: 46341 * 46341 is 2147488281, above 2147483647.
  EXPECT_EQ(mul32(46340, 46340), 2147395600);
  EXPECT_EQ(raised_number([] { mul32(46341, 46341); }), kOverflow);
  EXPECT_EQ(raised_number([] { mul32(INT32_MIN, -1); }), kOverflow);
}

TEST(CheckedDivision, TruncatesAndRaisesForZeroAndTheOneQuotientThatDoesNotFit) {
  EXPECT_EQ(checked_div<int16_t>(7, 2), 3);
  // -7 / 2 is -3.5 and is cut towards zero to -3; rounding down would give -4.
  EXPECT_EQ(checked_div<int16_t>(-7, 2), -3);
  EXPECT_EQ(raised_number([] { checked_div<int16_t>(1, 0); }), kDivisionByZero);
  // The quotient would be 32768, one more than int16_t holds.
  EXPECT_EQ(raised_number([] { checked_div<int16_t>(-32768, -1); }), kOverflow);
  EXPECT_EQ(raised_number([] { checked_div<int32_t>(INT32_MIN, -1); }), kOverflow);
  EXPECT_EQ(raised_number([] { checked_neg<int16_t>(-32768); }), kOverflow);
  EXPECT_EQ(checked_neg<int16_t>(-32767), 32767);
}

}  // namespace
}  // namespace platform::runtime
