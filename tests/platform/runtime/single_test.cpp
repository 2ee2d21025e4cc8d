/*
 * Checks which run-time error the single-precision operations raise in place of returning an
 * infinity or NaN, and that ordinary operands give their result.
 */
#include "platform/runtime/single.h"

#include <gtest/gtest.h>

#include <limits>

#include "runtime_error_matchers.h"

namespace platform::runtime {
namespace {

using testing::raised_number;

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Single, RaisesOnOverflowInvalidOperationsAndDivisionByZero) {
  struct Case {
    const char* what;
    float (*op)(float, float);
    float a, b;
    int error;
  } cases[] = {
      {"add", single_add, 1.5f, 2.25f, 0},
      {"add overflow", single_add, kMax, kMax, kOverflow},
      {"sub overflow", single_sub, -kMax, kMax, kOverflow},
      {"add NaN", single_add, kNaN, 1.0f, kInvalidProcedureCall},
      {"inf minus inf", single_sub, kInf, kInf, kInvalidProcedureCall},
      {"div", single_div, 1.0f, 4.0f, 0},
      {"div by zero", single_div, 1.0f, 0.0f, kDivisionByZero},
      {"zero by zero", single_div, 0.0f, 0.0f, kDivisionByZero},
      {"div overflow", single_div, kMax, 0.5f, kOverflow},
      {"div NaN", single_div, kNaN, 2.0f, kInvalidProcedureCall},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(raised_number([&] { c.op(c.a, c.b); }), c.error) << c.what;
  }
  // These operands and results are exact in binary, so plain equality is enough.
  EXPECT_EQ(single_add(1.5f, 2.25f), 3.75f);
  EXPECT_EQ(single_sub(1.0f, 3.0f), -2.0f);
  EXPECT_EQ(single_div(1.0f, 4.0f), 0.25f);
}

}  // namespace
}  // namespace platform::runtime
