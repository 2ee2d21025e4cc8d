/*
 * Turns values into SQL literals: doubles in the shortest form that reads back exactly, whatever
 * the locale, and texts quoted with inner quotes doubled, so it's becomes 'it''s'.
 */
#include "sql_value.h"

#include <charconv>

namespace lumara::testing {

SqlValue::SqlValue(double v) {
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  literal_.assign(buffer, end);
}

SqlValue::SqlValue(const std::string& text) {
  literal_ = "'";
  for (char ch : text) {
    literal_ += ch;
    if (ch == '\'') {
      literal_ += '\'';
    }
  }
  literal_ += "'";
}

SqlValue SqlValue::raw(std::string expression) {
  return SqlValue(Raw{}, std::move(expression));
}

}  // namespace lumara::testing
