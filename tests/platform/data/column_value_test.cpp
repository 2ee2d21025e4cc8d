/*
 * Covers the step from a database column to a runtime Value. column_kind reduces an SQL type code
 * to one of four kinds, and assign_column_value uses such a kind to convert the column's text into
 * a cell that may already hold something else. Text that does not fit a numeric kind is kept
 * rather than refused, so no case here expects an error.
 */
#include "platform/data/column_value.h"

#include <gtest/gtest.h>
#include <sqlext.h>

namespace platform::data {
namespace {

using runtime::Decimal;
using runtime::Value;

// Integer types of different widths share one kind, as do the approximate types; a timestamp is
// handled as text.
TEST(ColumnKind, GroupsSqlTypes) {
  struct Case {
    SQLSMALLINT type;
    ColumnKind kind;
  } cases[] = {
      {SQL_INTEGER, ColumnKind::kInteger}, {SQL_SMALLINT, ColumnKind::kInteger},
      {SQL_BIGINT, ColumnKind::kInteger},  {SQL_TINYINT, ColumnKind::kInteger},
      {SQL_BIT, ColumnKind::kInteger},     {SQL_REAL, ColumnKind::kFloating},
      {SQL_FLOAT, ColumnKind::kFloating},  {SQL_DOUBLE, ColumnKind::kFloating},
      {SQL_NUMERIC, ColumnKind::kDecimal}, {SQL_DECIMAL, ColumnKind::kDecimal},
      {SQL_VARCHAR, ColumnKind::kText},    {SQL_LONGVARCHAR, ColumnKind::kText},
      {SQL_WVARCHAR, ColumnKind::kText},   {SQL_TYPE_TIMESTAMP, ColumnKind::kText},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(column_kind(c.type), c.kind) << c.type;
  }
}

// An integer column falls back in two steps: "42" becomes an int64_t, "12.5" a Decimal with its
// digits unchanged, and "abc" or empty text a string. Text columns keep even their outer blanks.
TEST(AssignColumnValue, ConvertsByKindAndKeepsWhatIsNoNumber) {
  struct Case {
    ColumnKind kind;
    std::string text;
    Value expected;
  } cases[] = {
      {ColumnKind::kInteger, "42", Value{int64_t{42}}},
      {ColumnKind::kInteger, "-9223372036854775808", Value{INT64_MIN}},
      // What is no 64-bit integer keeps its digits, so that rounding it stays exact.
      {ColumnKind::kInteger, "99999999999999999999", Value{Decimal{"99999999999999999999"}}},
      {ColumnKind::kInteger, "12.5", Value{Decimal{"12.5"}}},
      {ColumnKind::kInteger, "2.50000000000000001", Value{Decimal{"2.50000000000000001"}}},
      {ColumnKind::kInteger, "abc", Value{std::string("abc")}},
      {ColumnKind::kInteger, "", Value{std::string()}},
      {ColumnKind::kFloating, "0.1", Value{0.1}},
      {ColumnKind::kFloating, "1e300", Value{1e300}},
      {ColumnKind::kFloating, "x1", Value{std::string("x1")}},
      {ColumnKind::kDecimal, "12.50", Value{Decimal{"12.50"}}},
      {ColumnKind::kDecimal, "-0.5", Value{Decimal{"-0.5"}}},
      {ColumnKind::kDecimal, "n/a", Value{std::string("n/a")}},
      {ColumnKind::kText, " 12 ", Value{std::string(" 12 ")}},
      {ColumnKind::kText, "Größe – 東京", Value{std::string("Größe – 東京")}},
  };
  for (const auto& c : cases) {
    // Starting from an unrelated string shows that the old content and its type are both replaced.
    Value v = std::string("previous value of another kind");
    assign_column_value(c.kind, c.text, v);
    EXPECT_EQ(v, c.expected) << c.text;
  }
}

TEST(AssignColumnValue, OverwritesAReusedTextCell) {
  // The old text is longer than the new one, so any characters left over from it would show in the
  // comparison.
  Value v = std::string(100, 'x');
  assign_column_value(ColumnKind::kText, "short", v);
  EXPECT_EQ(v, Value{std::string("short")});
  // Two decimals in a row cover the case where the cell already holds the kind being assigned.
  assign_column_value(ColumnKind::kDecimal, "1.0", v);
  assign_column_value(ColumnKind::kDecimal, "2", v);
  EXPECT_EQ(v, Value{Decimal{"2"}});
}

}  // namespace
}  // namespace platform::data
