#include "platform/runtime/rounding.h"

#include <cfenv>
#include <cmath>

#include "platform/runtime/runtime_error.h"

namespace platform::runtime {

double round_half_even(double v) {
  // nearbyint follows the current rounding mode, which is round-to-nearest-even by default;
  // compute it explicitly so a changed mode elsewhere cannot alter the result.
  double floor_v = std::floor(v);
  double diff = v - floor_v;
  if (diff < 0.5) {
    return floor_v;
  }
  if (diff > 0.5) {
    return floor_v + 1.0;
  }
  return std::fmod(floor_v, 2.0) == 0.0 ? floor_v : floor_v + 1.0;
}

namespace {
template <typename Int>
Int round_to(double v, double lo, double hi) {
  if (std::isnan(v)) {
    raise_overflow();
  }
  double r = round_half_even(v);
  if (r < lo || r > hi) {
    raise_overflow();
  }
  return static_cast<Int>(r);
}
}  // namespace

int16_t round_to_int16(double v) {
  return round_to<int16_t>(v, -32768.0, 32767.0);
}
int32_t round_to_int32(double v) {
  return round_to<int32_t>(v, -2147483648.0, 2147483647.0);
}

}  // namespace platform::runtime
