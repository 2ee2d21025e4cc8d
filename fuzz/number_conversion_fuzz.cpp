// Column texts are outside input: reading them as numbers and converting them to the working
// integers must raise only the documented run-time errors, and agree with each other.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/runtime_error.h"
#include "platform/runtime/value.h"

using namespace platform::runtime;

namespace {

template <typename Convert>
int error_of(Convert convert, const Value& v) {
  try {
    convert(v);
  } catch (const RuntimeError& e) {
    if (e.number() != kOverflow && e.number() != kTypeMismatch) __builtin_trap();
    return e.number();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<double> number = parse_number(text);

  for (const Value& v : {Value{text}, Value{Decimal{text}}}) {
    if (to_text(v) != text) __builtin_trap();
    int e16 = error_of([](const Value& x) { return to_int16(x); }, v);
    int e32 = error_of([](const Value& x) { return to_int32(x); }, v);
    // A text is a type mismatch exactly when it reads as no number.
    if ((e16 == kTypeMismatch) != !number.has_value()) __builtin_trap();
    if ((e32 == kTypeMismatch) != !number.has_value()) __builtin_trap();
    // What fits 16 bits fits 32 bits.
    if (e16 == 0 && e32 != 0) __builtin_trap();
  }

  // With few digits a text lies either on a half or far from it, and its nearest double then
  // rounds as its digits do: the two ways of rounding must agree.
  if (number) {
    size_t mantissa_digits = 0;
    for (char c : text) {
      if (c == 'e' || c == 'E') break;
      if (c >= '0' && c <= '9') ++mantissa_digits;
    }
    if (mantissa_digits <= 15) {
      int by_digits = error_of([](const Value& x) { return to_int32(x); }, Value{text});
      int by_double = error_of([](const Value& x) { return to_int32(x); }, Value{*number});
      if (by_digits != by_double) __builtin_trap();
      if (by_digits == 0 && to_int32(Value{text}) != to_int32(Value{*number})) __builtin_trap();
    }
  }

  if (number && std::isfinite(*number)) {
    // The shortest text of a number reads back as the same number.
    std::string shortest = number_text(*number);
    std::optional<double> again = parse_number(shortest);
    if (!again || *again != *number) __builtin_trap();
  }
  return 0;
}
