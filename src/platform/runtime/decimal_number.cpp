#include "platform/runtime/decimal_number.h"

#include <algorithm>

namespace platform::runtime {

namespace {

// Far beyond the length of any text, so sums of it with digit counts cannot overflow.
constexpr int64_t kExponentLimit = int64_t{1} << 52;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view take_digits(std::string_view t, size_t& i) {
  size_t start = i;
  while (i < t.size() && is_digit(t[i])) {
    ++i;
  }
  return t.substr(start, i - start);
}

// The digits of whole and fraction read as one string, with the point after position `point`
// (counted from its first digit; it may lie before the first digit or after the last).
struct Digits {
  const DecimalNumber& n;
  int64_t point;

  explicit Digits(const DecimalNumber& number)
      : n(number), point(static_cast<int64_t>(number.whole.size()) + number.exponent) {}

  int64_t size() const { return static_cast<int64_t>(n.whole.size() + n.fraction.size()); }
  // 0 outside the written digits.
  int at(int64_t k) const {
    if (k < 0 || k >= size()) {
      return 0;
    }
    auto u = static_cast<size_t>(k);
    char c = u < n.whole.size() ? n.whole[u] : n.fraction[u - n.whole.size()];
    return c - '0';
  }
  // The position of the first digit that is not 0, or size() when all are 0.
  int64_t first_significant() const {
    for (int64_t k = 0; k < size(); ++k) {
      if (at(k) != 0) {
        return k;
      }
    }
    return size();
  }
};

}  // namespace

std::optional<DecimalNumber> read_decimal_number(std::string_view text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && is_blank(text[b])) {
    ++b;
  }
  while (e > b && is_blank(text[e - 1])) {
    --e;
  }
  std::string_view t = text.substr(b, e - b);

  DecimalNumber n;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    n.negative = t[i] == '-';
    ++i;
  }
  n.body = t.substr(t.empty() || t[0] != '+' ? 0 : 1);
  n.whole = take_digits(t, i);
  if (i < t.size() && t[i] == '.') {
    ++i;
    n.fraction = take_digits(t, i);
  }
  if (n.whole.empty() && n.fraction.empty()) {
    return std::nullopt;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negative_exponent = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      negative_exponent = t[i] == '-';
      ++i;
    }
    std::string_view digits = take_digits(t, i);
    if (digits.empty()) {
      return std::nullopt;
    }
    for (char c : digits) {
      n.exponent = std::min(kExponentLimit, n.exponent * 10 + (c - '0'));
    }
    if (negative_exponent) {
      n.exponent = -n.exponent;
    }
  }
  if (i != t.size()) {
    return std::nullopt;
  }
  return n;
}

bool at_least_one(const DecimalNumber& n) {
  Digits d(n);
  return d.first_significant() < d.point;
}

int64_t round_half_even(const DecimalNumber& n) {
  Digits d(n);
  int64_t first = d.first_significant();
  if (first >= d.size()) {
    return 0;
  }
  // More than 13 integer digits: certainly beyond the limit.
  if (d.point - first > 13) {
    return n.negative ? -kBeyondEveryInteger : kBeyondEveryInteger;
  }

  int64_t whole = 0;
  for (int64_t k = std::min(first, d.point); k < d.point; ++k) {
    whole = whole * 10 + d.at(k);
  }

  // The fraction against one half: its first digit, then whether any digit after it is not 0.
  int first_fraction_digit = d.at(d.point);
  bool rest_not_zero = false;
  for (int64_t k = std::max(d.point + 1, first); k < d.size() && !rest_not_zero; ++k) {
    rest_not_zero = d.at(k) != 0;
  }
  bool up = first_fraction_digit > 5 || (first_fraction_digit == 5 && rest_not_zero) ||
            (first_fraction_digit == 5 && whole % 2 == 1);
  if (up) {
    ++whole;
  }

  whole = std::min(whole, kBeyondEveryInteger);
  return n.negative ? -whole : whole;
}

}  // namespace platform::runtime
