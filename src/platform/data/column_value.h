#pragma once
// Turning the text a driver gives for a column into a field value, by the column's SQL type.

#include <sql.h>

#include <string_view>

#include "platform/runtime/value.h"

namespace platform::data {

enum class ColumnKind { kInteger, kFloating, kDecimal, kText };

ColumnKind column_kind(SQLSMALLINT sql_type);

// Integer columns become int64_t, floating ones double, NUMERIC/DECIMAL an exact Decimal, the
// rest text. A number column whose text is no number of its kind (SQLite stores any text in
// any column) keeps the most exact reading of it: an integer text that overflows int64_t
// becomes a double, and anything that reads as no number stays text.
void assign_column_value(ColumnKind kind, std::string_view text, runtime::Value& into);

}  // namespace platform::data
