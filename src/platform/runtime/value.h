#pragma once
// A field value as the data layer hands it over, and its conversions to working values.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace platform::runtime {

struct Null {
  bool operator==(const Null&) const = default;
};

// An exact decimal number kept as its text (for example "12.50" from a NUMERIC column).
struct Decimal {
  std::string text;
  bool operator==(const Decimal&) const = default;
};

using Value = std::variant<Null, int64_t, double, Decimal, std::string>;

inline bool is_null(const Value& v) {
  return std::holds_alternative<Null>(v);
}

// Text of a value: null -> "", integers -> decimal, other numbers -> shortest decimal text,
// decimals and texts as they are. This is the "joined to the empty text" conversion.
std::string to_text(const Value& v);

// Plain text conversion: as to_text, but a null raises "Invalid use of Null".
std::string to_text_not_null(const Value& v);

// Numeric conversions: rounding half to even, for decimals and texts on their written digits;
// out of range -> Overflow; a text that is no decimal number -> Type mismatch; null -> Invalid
// use of Null.
int16_t to_int16(const Value& v);
int32_t to_int32(const Value& v);
double to_double(const Value& v);

// A text read as a number (the shape of read_decimal_number: trimmed of blanks, tabs and line
// breaks, an optional sign, ASCII digits with an optional decimal point and an optional
// exponent), as the nearest double. Returns nothing when the text is no number.
std::optional<double> parse_number(std::string_view text);

// Shortest decimal text that reads back as the same double (integers without a point).
std::string number_text(double v);

}  // namespace platform::runtime
