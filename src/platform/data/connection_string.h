#pragma once
// Connection strings: "Key=value;Key=value", read the way each of their readers reads them.
//
// - OLE-DB style (the string the document builds): a value that holds ';', a quote or edge
//   blanks is written quoted ("...", inner quotes doubled) and read back the same way.
// - ODBC (the driver manager, the PostgreSQL and FreeTDS drivers): a value in braces runs to
//   its closing brace ("}}" stands for one "}").
// - The SQLite3 driver: every ';' ends a value, braces and quotes are ordinary characters, a
//   key runs from the end of the previous value to the next '=' and is not trimmed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::data {

enum class ConnectionStringDialect { kOleDb, kOdbc, kSqliteDriver };

using ConnectionStringPairs = std::vector<std::pair<std::string, std::string>>;

// One "key=value" piece, located in the text it was read from.
struct ConnectionStringToken {
  std::string key;         // trimmed of blanks, except in the SQLite3 driver's dialect
  std::string value;       // unquoted
  size_t value_begin = 0;  // the raw value, quotes included: [value_begin, value_end)
  size_t value_end = 0;
  bool has_equals = false;  // false for a piece with no '=' (its key is the whole piece)
};

// The pieces of a connection string, in order. Pieces with an empty key are left out.
std::vector<ConnectionStringToken> tokenize_connection_string(std::string_view text,
                                                              ConnectionStringDialect dialect);

// The pairs of a connection string, in order, with quoted values unquoted.
ConnectionStringPairs parse_connection_string(
    std::string_view text, ConnectionStringDialect dialect = ConnectionStringDialect::kOleDb);

// The last value of a key (compared without regard to letter case), if present.
std::optional<std::string> find_connection_value(const ConnectionStringPairs& pairs,
                                                 std::string_view key);

// Quotes an OLE-DB style value when it needs it; other values come back exactly as given.
std::string quote_connection_value(std::string_view value);

// "sq" (any letter case) as the first two characters of a database type selects SQL Server
// (Provider=SQLOLEDB); anything else Oracle (Provider=MSDAORA).
bool selects_sql_server(std::string_view db_type);

// The OLE-DB style string for a login: each value quoted only when it needs it, so that none can
// add or change keywords; the database name is part of it for SQL Server only.
std::string ole_db_connection_string(std::string_view user_name, std::string_view password,
                                     std::string_view db_type, std::string_view db_server,
                                     std::string_view db_name);

// Brace-quotes an ODBC value only when it needs it ("}" doubled).
std::string odbc_brace_value(std::string_view value);
// The value in braces ("}" doubled), whether or not it needs them.
std::string odbc_braced(std::string_view value);

// True for the keys whose value is a password (Password, PWD; any letter case).
bool is_password_key(std::string_view key);

// The connection string with the value of every password key replaced by "***" (also when
// empty), as the dialect's reader splits it.
std::string mask_password(std::string_view connection_string,
                          ConnectionStringDialect dialect = ConnectionStringDialect::kOleDb);

// For free text that may hold connection strings of any dialect (an error message, a log
// value): every "PWD=" or "Password=" has its value replaced by "***", up to where the
// farthest-reaching dialect would end it.
std::string mask_passwords_in_text(std::string_view text);

}  // namespace platform::data
