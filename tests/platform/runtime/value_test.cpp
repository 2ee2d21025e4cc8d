/*
 * Checks the conversions of a Value, which holds null, an integer, a double, a decimal or a text,
 * into text, double and 16-bit or 32-bit integers. Failures are told apart by number: null is an
 * invalid use of null, a text that is no number a type mismatch, and a number outside the target
 * range an overflow. Integer conversion of texts and decimals is tested separately, since there
 * the written digits decide the rounding and not the nearest double.
 */
#include "platform/runtime/value.h"

#include <gtest/gtest.h>

#include <limits>

#include "runtime_error_matchers.h"

namespace platform::runtime {
namespace {

using testing::raised_number;

// A Decimal keeps its written digits, so 12.50 keeps its last zero, while the double 12.0 loses
// its fraction and -0.0 its sign. Null gives the same empty text as an empty string.
TEST(ToText, GivesEachKindOfValueItsText) {
  struct Case {
    Value v;
    std::string text;
  } cases[] = {
      {Null{}, ""},
      {int64_t{0}, "0"},
      {int64_t{-42}, "-42"},
      {INT64_MIN, "-9223372036854775808"},
      {0.1, "0.1"},
      {2.5, "2.5"},
      {-0.0, "0"},
      {12.0, "12"},
      {1e21, "1e+21"},
      {1.0 / 3, "0.3333333333333333"},
      {Decimal{"12.50"}, "12.50"},
      {std::string("Größe – 東京"), "Größe – 東京"},
      {std::string(""), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_text(c.v), c.text);
  }
}

// The empty string is a value of its own and passes, although to_text gives the same text for
// null.
TEST(ToTextNotNull, RaisesInvalidUseOfNullForNullOnly) {
  EXPECT_EQ(raised_number([] { to_text_not_null(Null{}); }), kInvalidUseOfNull);
  EXPECT_EQ(to_text_not_null(std::string("")), "");
  EXPECT_EQ(to_text_not_null(int64_t{7}), "7");
}

// A well-formed number outside the range of double is still a number: it becomes an infinity or
// zero, not nullopt. The exponent alone does not decide this: 0.001e310 is 1e307 and fits, while
// 123456e-330 is about 1.2e-325 and falls to zero. Space, tab, carriage return and line feed are
// trimmed at the ends; a vertical tab is not.
TEST(ParseNumber, AcceptsTrimmedDecimalNumbersOnly) {
  struct Case {
    std::string text;
    std::optional<double> number;
  } cases[] = {
      {"12", 12.0},
      {" 12 ", 12.0},
      {"\t-3.5\n", -3.5},
      {"+7", 7.0},
      {"1e3", 1000.0},
      {"1E-2", 0.01},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e400", std::numeric_limits<double>::infinity()},
      {"-1e400", -std::numeric_limits<double>::infinity()},
      {"1e-400", 0.0},
      {"0.0000001e-320", 0.0},
      {"123456e-330", 0.0},
      {"0.001e310", 1e307},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1,5", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"\r\n 1e1 \t", 10.0},
      {"\xef\xbc\x91\xef\xbc\x90", std::nullopt},  // full-width digits 1 and 0
      {"\xd9\xa1\xd9\xa0", std::nullopt},          // Arabic-Indic digits 1 and 0
      {"\xc2\xa0"
       "12",
       std::nullopt},  // a no-break space is no blank
      {"\v12", std::nullopt},
      {"1e 1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"Infinity", std::nullopt},
      {"0x1p3", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_number(c.text), c.number) << "[" << c.text << "]";
  }
}

TEST(ToInteger, ConvertsNumbersAndNumericTextsRoundingHalfToEven) {
  struct Case {
    Value v;
    int16_t as16;
    int error16;
    int32_t as32;
    int error32;
  } cases[] = {
      {int64_t{12}, 12, 0, 12, 0},
      {int64_t{-32768}, -32768, 0, -32768, 0},
      {int64_t{40000}, 0, kOverflow, 40000, 0},
      {int64_t{-32769}, 0, kOverflow, -32769, 0},
      {int64_t{2147483648}, 0, kOverflow, 0, kOverflow},
      {INT64_MIN, 0, kOverflow, 0, kOverflow},
      {2.5, 2, 0, 2, 0},
      {3.5, 4, 0, 4, 0},
      {-2.5, -2, 0, -2, 0},
      {32767.5, 0, kOverflow, 32768, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, kOverflow, 0, kOverflow},
      {Decimal{"12.50"}, 12, 0, 12, 0},
      {Decimal{"13.5"}, 14, 0, 14, 0},
      {Decimal{"268436304"}, 0, kOverflow, 268436304, 0},
      {std::string(" 12 "), 12, 0, 12, 0},
      {std::string("1e3"), 1000, 0, 1000, 0},
      {std::string("-0.5"), 0, 0, 0, 0},
      {std::string("1e400"), 0, kOverflow, 0, kOverflow},
      {std::string("abc"), 0, kTypeMismatch, 0, kTypeMismatch},
      {std::string(""), 0, kTypeMismatch, 0, kTypeMismatch},
      {std::string("12px"), 0, kTypeMismatch, 0, kTypeMismatch},
      {Decimal{"n/a"}, 0, kTypeMismatch, 0, kTypeMismatch},
      {Null{}, 0, kInvalidUseOfNull, 0, kInvalidUseOfNull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + to_text(c.v) + "]");
    EXPECT_EQ(raised_number([&] { to_int16(c.v); }), c.error16);
    if (c.error16 == 0) {
      EXPECT_EQ(to_int16(c.v), c.as16);
    }
    EXPECT_EQ(raised_number([&] { to_int32(c.v); }), c.error32);
    if (c.error32 == 0) {
      EXPECT_EQ(to_int32(c.v), c.as32);
    }
  }
}

// Texts and exact decimals round on their written digits; the nearest double of many of these
// texts lies on the other side of the half (2.50000000000000001 reads as the double 2.5).
TEST(ToInteger, DecidesTheHalfOnTheDigitsOfATextOrDecimal) {
  // The rows also cover exponents too long for a machine integer. These give 0 when negative or
  // when the digits are all zero, and an overflow otherwise. An exponent moves the point before
  // rounding: 250000000000000000001e-20 is 2.50000000000000000001 and so rounds to 3.
  struct Case {
    std::string text;
    int32_t as32;
    // Rows that stop after as32 expect both widths to succeed. The row for 32767.5 has 32768, 0,
    // kOverflow: the 32-bit conversion gives 32768 and the 16-bit one raises.
    int error32 = 0;
    int error16 = 0;  // the 16-bit conversion gives as32 unless it raises this
  } cases[] = {
      {"2.50000000000000001", 3},
      {"3.49999999999999999", 3},
      {"-2.50000000000000001", -3},
      {"0.49999999999999999999", 0},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"-3.5", -4},
      {"0.5", 0},
      {"-0.5", 0},
      {"-0", 0},
      {"12.5000000000000000000000000000000000000000", 12},
      {"12.5000000000000000000000000000000000000001", 13},
      {"000000000000000000000000000000012.5", 12},
      {"2.5e0", 2},
      {"25e-1", 2},
      {"35e-1", 4},
      {"0.25e1", 2},
      {"0.0025E+3", 2},
      {"250000000000000000001e-20", 3},
      {"4.5e1", 45},
      {"1e1", 10},
      {".5e1", 5},
      {"5.e-1", 0},
      {"1e-99999999999999999999999", 0},
      {"0e99999999999999999999999", 0},
      {"1e99999999999999999999999", 0, kOverflow, kOverflow},
      {"-1e99999999999999999999999", 0, kOverflow, kOverflow},
      {"99999999999999999999999999", 0, kOverflow, kOverflow},
      {"32767", 32767},
      {"32767.49999999999999999", 32767},
      {"32767.5", 32768, 0, kOverflow},
      {"32768", 32768, 0, kOverflow},
      {"-32768.5", -32768},
      {"-32768.50000000000000001", -32769, 0, kOverflow},
      {"-32769", -32769, 0, kOverflow},
      {"2147483647.49999999999999999", 2147483647, 0, kOverflow},
      {"2147483647.5", 0, kOverflow, kOverflow},
      {"2147483648", 0, kOverflow, kOverflow},
      {"-2147483648.5", INT32_MIN, 0, kOverflow},
      {"-2147483648.50000000000000001", 0, kOverflow, kOverflow},
      {"268436304.50000000000000001", 268436305, 0, kOverflow},
      {" \t2.50000000000000001\r\n", 3},
      {"\xef\xbc\x91\xef\xbc\x90", 0, kTypeMismatch, kTypeMismatch},
      {"1 0", 0, kTypeMismatch, kTypeMismatch},
      {"0x10", 0, kTypeMismatch, kTypeMismatch},
      {"inf", 0, kTypeMismatch, kTypeMismatch},
      {"nan", 0, kTypeMismatch, kTypeMismatch},
      {"", 0, kTypeMismatch, kTypeMismatch},
  };
  for (const auto& c : cases) {
    // Every row runs once as a text and once as a Decimal with the same characters, so both kinds
    // are held to the same results, including a type mismatch for a Decimal that is no number.
    for (const Value& v : {Value{c.text}, Value{Decimal{c.text}}}) {
      SCOPED_TRACE("[" + c.text + "] as " +
                   (std::holds_alternative<Decimal>(v) ? "decimal" : "text"));
      EXPECT_EQ(raised_number([&] { to_int32(v); }), c.error32);
      if (c.error32 == 0) {
        EXPECT_EQ(to_int32(v), c.as32);
      }
      EXPECT_EQ(raised_number([&] { to_int16(v); }), c.error16);
      if (c.error16 == 0) {
        EXPECT_EQ(to_int16(v), c.as32);
      }
    }
  }
}

TEST(ToDouble, ReadsNumbersAndRaisesForNullAndNonNumbers) {
  EXPECT_EQ(to_double(int64_t{3}), 3.0);
  EXPECT_EQ(to_double(std::string("0.25")), 0.25);
  EXPECT_EQ(raised_number([] { to_double(Null{}); }), kInvalidUseOfNull);
  EXPECT_EQ(raised_number([] { to_double(std::string("x")); }), kTypeMismatch);
}

}  // namespace
}  // namespace platform::runtime
