#pragma once
// 16- and 32-bit signed integer arithmetic that raises Overflow instead of wrapping.

#include <cstdint>
#include <limits>

#include "platform/runtime/runtime_error.h"

namespace platform::runtime {

template <typename Int>
Int checked_add(Int a, Int b) {
  Int r;
  if (__builtin_add_overflow(a, b, &r)) {
    raise_overflow();
  }
  return r;
}

template <typename Int>
Int checked_sub(Int a, Int b) {
  Int r;
  if (__builtin_sub_overflow(a, b, &r)) {
    raise_overflow();
  }
  return r;
}

template <typename Int>
Int checked_mul(Int a, Int b) {
  Int r;
  if (__builtin_mul_overflow(a, b, &r)) {
    raise_overflow();
  }
  return r;
}

// Integer division truncating toward zero; division by zero raises its own error and the
// one quotient that does not fit (the minimum divided by -1) raises Overflow.
template <typename Int>
Int checked_div(Int a, Int b) {
  if (b == 0) {
    raise(kDivisionByZero, "Division by zero");
  }
  if (a == std::numeric_limits<Int>::min() && b == -1) {
    raise_overflow();
  }
  return static_cast<Int>(a / b);
}

template <typename Int>
Int checked_neg(Int a) {
  return checked_sub<Int>(0, a);
}

inline int16_t add16(int16_t a, int16_t b) {
  return checked_add<int16_t>(a, b);
}
inline int16_t sub16(int16_t a, int16_t b) {
  return checked_sub<int16_t>(a, b);
}
inline int16_t mul16(int16_t a, int16_t b) {
  return checked_mul<int16_t>(a, b);
}
inline int32_t add32(int32_t a, int32_t b) {
  return checked_add<int32_t>(a, b);
}
inline int32_t mul32(int32_t a, int32_t b) {
  return checked_mul<int32_t>(a, b);
}

}  // namespace platform::runtime
