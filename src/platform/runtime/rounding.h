#pragma once
// Conversions from floating values to integers: nearest integer, halves to the even one;
// a result outside the target range raises Overflow (so does NaN).

#include <cstdint>

namespace platform::runtime {

int16_t round_to_int16(double v);
int32_t round_to_int32(double v);
double round_half_even(double v);

}  // namespace platform::runtime
