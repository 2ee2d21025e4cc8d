#pragma once
// A text read as a decimal number, digit by digit, and its rounding to an integer decided on
// those digits (never on the double nearest to them).

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::runtime {

// The parts of a text that reads as a number: with blanks, tabs and line breaks around it
// trimmed, an optional sign, ASCII digits with an optional decimal point (at least one digit)
// and an optional exponent ("e" or "E", an optional sign, at least one digit).
struct DecimalNumber {
  bool negative = false;
  std::string_view body;      // the trimmed text without a leading "+"
  std::string_view whole;     // digits before the point
  std::string_view fraction;  // digits after the point
  int64_t exponent = 0;       // saturates far beyond any text's length
};

// Nothing when the text is no number.
std::optional<DecimalNumber> read_decimal_number(std::string_view text);

// True when the number is 1 or more in magnitude.
bool at_least_one(const DecimalNumber& n);

// The nearest integer, halves to the even one. A result beyond kBeyondEveryInteger in
// magnitude comes back as +-kBeyondEveryInteger: it overflows every integer working value.
constexpr int64_t kBeyondEveryInteger = 1'000'000'000'000;
int64_t round_half_even(const DecimalNumber& n);

}  // namespace platform::runtime
