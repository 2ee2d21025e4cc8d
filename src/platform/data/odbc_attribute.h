#pragma once
// ODBC passes a whole-number attribute value (a timeout, a row count) in the place of a
// pointer: SQLSetConnectAttr and SQLSetStmtAttr take it as an SQLPOINTER.

#include <sql.h>

#include <cstdint>

namespace platform::data {

inline SQLPOINTER odbc_integer_attribute(intptr_t value) {
  // The API's own convention, not a pointer made up from a number.
  return reinterpret_cast<SQLPOINTER>(value);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace platform::data
