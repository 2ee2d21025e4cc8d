#pragma once
// Turning ODBC diagnostics into run-time errors.

#include <sql.h>

#include <string>
#include <string_view>

namespace platform::data {

// The diagnostic messages of a handle, joined into one line. Every occurrence of secret (when
// it is not empty) is replaced by "***", in case a driver echoes the login it was given.
std::string diagnostic_text(SQLSMALLINT handle_type, SQLHANDLE handle,
                            std::string_view secret = {});

// Raises kDatabaseError with the handle's diagnostics, or with fallback when it has none.
[[noreturn]] void raise_database_error(SQLSMALLINT handle_type, SQLHANDLE handle,
                                       std::string_view fallback, std::string_view secret = {});

}  // namespace platform::data
