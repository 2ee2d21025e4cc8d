#pragma once
// The OLE-DB style connection string: "Key=value;Key=value". A value that holds ';', a quote
// or edge blanks is written quoted ("...", inner quotes doubled) and read back the same way.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::data {

using ConnectionStringPairs = std::vector<std::pair<std::string, std::string>>;

// Quotes a value when it needs it; other values come back exactly as given.
std::string quote_connection_value(std::string_view value);

// Splits a connection string into its pairs, in order, with quoted values unquoted.
// Keys keep their spelling; lookups compare keys without regard to letter case.
ConnectionStringPairs parse_connection_string(std::string_view text);

// The last value of a key (case-insensitive), if present.
std::optional<std::string> find_connection_value(const ConnectionStringPairs& pairs,
                                                 std::string_view key);

// The string with the value of every Password / PWD key replaced by "***" (also when empty).
std::string mask_password(std::string_view connection_string);

// Brace-quotes an ODBC attribute value only when it needs it ("}" doubled).
std::string odbc_brace_value(std::string_view value);

}  // namespace platform::data
