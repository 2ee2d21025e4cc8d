#include "platform/runtime/value.h"

#include <charconv>
#include <cmath>

#include "platform/runtime/rounding.h"
#include "platform/runtime/runtime_error.h"

namespace platform::runtime {

std::string number_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  if (v == 0.0) return "0";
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
  if (is_null(v)) raise_invalid_use_of_null();
  return to_text(v);
}

namespace {
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
// The power of ten of a valid decimal number's leading digit, roughly: above 0 for numbers of
// at least 1, at most 0 below. Only its sign is used, for numbers a double cannot hold.
long decimal_magnitude(std::string_view t) {
  size_t i = (t.front() == '+' || t.front() == '-') ? 1 : 0;
  long magnitude = 0;
  bool seen_digit = false;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    if (t[i] != '0') seen_digit = true;
    if (seen_digit) ++magnitude;
  }
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9' && !seen_digit; ++i) {
      if (t[i] != '0') seen_digit = true;
      if (!seen_digit) --magnitude;
    }
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  }
  long exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    for (; i < t.size(); ++i) {
      if (exponent < 1000000) exponent = exponent * 10 + (t[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent;
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  std::string_view t = text.substr(b, e - b);
  if (t.empty()) return std::nullopt;
  // Validate the shape ourselves: from_chars accepts "inf"/"nan" and hex forms we refuse.
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  std::string_view body = t;
  if (body.front() == '+') body.remove_prefix(1);
  double out = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), out);
  if (ec == std::errc::result_out_of_range) {
    // Too large reads as infinity (an overflow once converted); too small as zero.
    double sign = body.front() == '-' ? -1.0 : 1.0;
    return decimal_magnitude(body) > 0 ? std::copysign(HUGE_VAL, sign) : std::copysign(0.0, sign);
  }
  if (ec != std::errc() || ptr != body.data() + body.size()) return std::nullopt;
  return out;
}

double to_double(const Value& v) {
  struct Visitor {
    double operator()(const Null&) const { raise_invalid_use_of_null(); }
    double operator()(int64_t i) const { return static_cast<double>(i); }
    double operator()(double d) const { return d; }
    double operator()(const Decimal& d) const {
      auto n = parse_number(d.text);
      if (!n) raise_type_mismatch();
      return *n;
    }
    double operator()(const std::string& s) const {
      auto n = parse_number(s);
      if (!n) raise_type_mismatch();
      return *n;
    }
  };
  return std::visit(Visitor{}, v);
}

int16_t to_int16(const Value& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) {
    if (*i < -32768 || *i > 32767) raise_overflow();
    return static_cast<int16_t>(*i);
  }
  return round_to_int16(to_double(v));
}

int32_t to_int32(const Value& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) {
    if (*i < INT32_MIN || *i > INT32_MAX) raise_overflow();
    return static_cast<int32_t>(*i);
  }
  return round_to_int32(to_double(v));
}

}  // namespace platform::runtime
