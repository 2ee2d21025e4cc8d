/*
 * Chooses a reading for a column from its SQL type and stores the driver's text as that kind of
 * value. Each number helper leaves the target untouched when it returns false, which lets
 * assign_column_value try the next reading and finally fall back to text.
 */
#include "platform/data/column_value.h"

#include <sqlext.h>

#include <charconv>

namespace platform::data {

namespace {

void assign_text(std::string_view text, runtime::Value& into) {
  // A field that already holds text is assigned in place, so its buffer can be reused from row to
  // row.
  if (auto* s = std::get_if<std::string>(&into)) {
    s->assign(text);
  } else {
    into = std::string(text);
  }
}

bool assign_integer(std::string_view text, runtime::Value& into) {
  int64_t i = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
  // The whole text must be consumed: "12a" stops after 12 and is refused, as is a value outside
  // int64_t.
  if (ec != std::errc() || end != text.data() + text.size()) {
    return false;
  }
  into = i;
  return true;
}

// A number text keeps its digits, so that rounding it to an integer is exact.
bool assign_decimal(std::string_view text, runtime::Value& into) {
  // The parsed number serves only as a check; the digits themselves are stored.
  if (!runtime::parse_number(text)) {
    return false;
  }
  if (auto* d = std::get_if<runtime::Decimal>(&into)) {
    d->text.assign(text);
  } else {
    into = runtime::Decimal{std::string(text)};
  }
  return true;
}

bool assign_floating(std::string_view text, runtime::Value& into) {
  auto d = runtime::parse_number(text);
  if (!d) {
    return false;
  }
  into = *d;
  return true;
}

}  // namespace

ColumnKind column_kind(SQLSMALLINT sql_type) {
  switch (sql_type) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
      return ColumnKind::kInteger;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return ColumnKind::kFloating;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return ColumnKind::kDecimal;
    // Types not listed above, dates among them, stay as the driver's text.
    default:
      return ColumnKind::kText;
  }
}

void assign_column_value(ColumnKind kind, std::string_view text, runtime::Value& into) {
  switch (kind) {
    case ColumnKind::kInteger:
      // 9223372036854775808 is one above the int64_t maximum, so it fails the first attempt and
      // goes to assign_decimal, which keeps the digits.
      if (assign_integer(text, into) || assign_decimal(text, into)) {
        return;
      }
      break;
    case ColumnKind::kFloating:
      if (assign_floating(text, into)) {
        return;
      }
      break;
    case ColumnKind::kDecimal:
      if (assign_decimal(text, into)) {
        return;
      }
      break;
    case ColumnKind::kText:
      break;
  }
  assign_text(text, into);
}

}  // namespace platform::data
