/*
 * Does each single-precision operation first and then inspects its result, turning NaN and
 * infinity into raised errors.
 */
#include "platform/runtime/single.h"

#include <cmath>

#include "platform/runtime/runtime_error.h"

namespace platform::runtime {

namespace {
float checked(float a, float b, float r) {
  if (std::isnan(r) || std::isnan(a) || std::isnan(b)) {
    raise(kInvalidProcedureCall, "Invalid floating-point operation");
  }
  if (std::isinf(r)) {
    raise_overflow();
  }
  return r;
}
}  // namespace

float single_add(float a, float b) {
  return checked(a, b, a + b);
}
float single_sub(float a, float b) {
  return checked(a, b, a - b);
}
float single_div(float a, float b) {
  // Tested before dividing, so 0/0 raises "Division by zero" too instead of reaching checked as
  // NaN. Negative zero also compares equal here.
  if (b == 0.0f) {
    raise(kDivisionByZero, "Division by zero");
  }
  return checked(a, b, a / b);
}

}  // namespace platform::runtime
