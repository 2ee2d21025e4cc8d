#pragma once
// Which driver an ODBC connection string reaches, and so how that driver reads the string.

#include <string>
#include <string_view>

namespace platform::data {

enum class DriverFamily {
  kUnknown,   // read as the SQLite3 driver reads: no quoting of any kind is trusted
  kSqlite,    // splits on every ';', ignores braces and logins
  kPostgres,  // honours brace-quoting; unquotes PWD only, keeps braces in UID and Database
  kFreeTds,   // honours brace-quoting; a brace-quoted value ends at the first "};"
};

// The family of the driver a connection string reaches: its DSN's driver when it names a DSN
// (the driver manager prefers the DSN), else its Driver. A driver name is looked up in the
// driver registration (odbcinst.ini of ODBCSYSINI) and known by the library it loads; a DSN
// in odbc.ini. Anything not found is kUnknown.
DriverFamily driver_family_of(std::string_view odbc_connection_string);

// The family of a driver given by its registered name or its library path.
DriverFamily driver_family_of_driver(const std::string& driver);

// The family of the driver that a data source name (odbc.ini) names.
DriverFamily driver_family_of_dsn(const std::string& dsn);

}  // namespace platform::data
