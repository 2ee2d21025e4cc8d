/*
 * Converts a Value to text, to a double or to a bounded integer, choosing the way by the
 * alternative it holds. Decimals and strings share one path: read_decimal_number checks their
 * shape, then the digits are either rounded directly for an integer or handed to from_chars for a
 * double. Doubles go through the functions of rounding.h instead. Failures leave as raised
 * run-time errors, except in parse_number, which returns nothing.
 */
#include "platform/runtime/value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/runtime/decimal_number.h"
#include "platform/runtime/rounding.h"
#include "platform/runtime/runtime_error.h"

namespace platform::runtime {

std::string number_text(double v) {
  if (std::isnan(v)) {
    return "NaN";
  }
  if (std::isinf(v)) {
    return v < 0 ? "-Infinity" : "Infinity";
  }
  // Catches negative zero as well, which to_chars would write as "-0".
  if (v == 0.0) {
    return "0";
  }
  // The shortest form of a double takes far fewer than 64 characters, so to_chars cannot run out
  // of room and its error code is ignored.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  return std::string(buf, end);
}

std::string to_text(const Value& v) {
  struct Visitor {
    std::string operator()(const Null&) const { return {}; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return number_text(d); }
    std::string operator()(const Decimal& d) const { return d.text; }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, v);
}

std::string to_text_not_null(const Value& v) {
  if (is_null(v)) {
    raise_invalid_use_of_null();
  }
  return to_text(v);
}

std::optional<double> parse_number(std::string_view text) {
  std::optional<DecimalNumber> n = read_decimal_number(text);
  if (!n) {
    return std::nullopt;
  }
  // The shape is checked above: from_chars alone would also take "inf", "nan" and hex forms.
  double out = 0;
  // Reads body rather than text because from_chars accepts neither a leading "+" nor the blanks
  // around the number.
  auto [ptr, ec] = std::from_chars(n->body.data(), n->body.data() + n->body.size(), out);
  if (ec == std::errc::result_out_of_range) {
    // Too large reads as infinity (an overflow once converted); too small as zero.
    double sign = n->negative ? -1.0 : 1.0;
    // from_chars reports both extremes with the same error and leaves out unchanged, so the digits
    // must tell them apart: "1e400" gives infinity, "-1e-400" gives negative zero.
    return at_least_one(*n) ? std::copysign(HUGE_VAL, sign) : std::copysign(0.0, sign);
  }
  if (ec != std::errc() || ptr != n->body.data() + n->body.size()) {
    return std::nullopt;
  }
  return out;
}

double to_double(const Value& v) {
  struct Visitor {
    double operator()(const Null&) const { raise_invalid_use_of_null(); }
    double operator()(int64_t i) const { return static_cast<double>(i); }
    double operator()(double d) const { return d; }
    double operator()(const Decimal& d) const {
      auto n = parse_number(d.text);
      if (!n) {
        raise_type_mismatch();
      }
      return *n;
    }
    double operator()(const std::string& s) const {
      auto n = parse_number(s);
      if (!n) {
        raise_type_mismatch();
      }
      return *n;
    }
  };
  return std::visit(Visitor{}, v);
}

namespace {

// A number text rounded on its digits; a text that is no number is a type mismatch.
int64_t rounded_text(std::string_view text) {
  std::optional<DecimalNumber> n = read_decimal_number(text);
  if (!n) {
    raise_type_mismatch();
  }
  // Going through a double first could change the result: "2.50000000000000000001" rounds to 3 on
  // its digits, but its nearest double is 2.5, which rounds to 2.
  return round_half_even(*n);
}

template <typename Int>
Int to_integer(const Value& v) {
  int64_t whole = 0;
  if (const auto* i = std::get_if<int64_t>(&v)) {
    whole = *i;
  } else if (const auto* d = std::get_if<Decimal>(&v)) {
    whole = rounded_text(d->text);
  } else if (const auto* s = std::get_if<std::string>(&v)) {
    whole = rounded_text(*s);
  } else if (const auto* f = std::get_if<double>(&v)) {
    // A double returns straight from here, since these functions check the target range
    // themselves; the check below serves the alternatives that fill whole.
    if constexpr (sizeof(Int) == 2) {
      return round_to_int16(*f);
    } else {
      return round_to_int32(*f);
    }
  } else {
    raise_invalid_use_of_null();
  }
  // Tested after rounding, so "32767.5" becomes 32768 and overflows an int16_t. Huge texts arrive
  // capped at kBeyondEveryInteger, which lies outside both target types and so overflows too.
  if (whole < std::numeric_limits<Int>::min() || whole > std::numeric_limits<Int>::max()) {
    raise_overflow();
  }
  return static_cast<Int>(whole);
}

}  // namespace

int16_t to_int16(const Value& v) {
  return to_integer<int16_t>(v);
}

int32_t to_int32(const Value& v) {
  return to_integer<int32_t>(v);
}

}  // namespace platform::runtime
