#include "platform/data/connection_routing.h"

#include <algorithm>

#include "platform/data/connection_string.h"
#include "platform/runtime/ascii_case.h"
#include "platform/runtime/runtime_error.h"

namespace platform::data {

namespace {

[[noreturn]] void refuse(std::string description) {
  runtime::raise(runtime::kDatabaseError, std::move(description));
}

bool is_control(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

bool has_control(std::string_view value) {
  return std::any_of(value.begin(), value.end(), is_control);
}

bool contains(std::string_view value, char c) {
  return value.find(c) != std::string_view::npos;
}

// A value that a brace-honouring reader would split or unquote unless it is brace-quoted.
bool needs_braces(std::string_view value) {
  size_t first = value.find_first_not_of(" \t");
  return contains(value, ';') || has_control(value) ||
         (first != std::string_view::npos && value[first] == '{');
}

// The caller's value as the family's reader takes it back whole, or a refusal naming the
// field (never the value: it may be the password).
std::string odbc_value(DriverFamily family, std::string_view field, std::string_view value) {
  std::string what(field);
  if (contains(value, '\0')) {
    refuse("The " + what + " may not contain a NUL character");
  }
  switch (family) {
    case DriverFamily::kSqlite:
    case DriverFamily::kUnknown:
      // These readers take no quoting: every ';' ends a value whatever surrounds it.
      if (value.find_first_of(";{}") != std::string_view::npos || has_control(value)) {
        refuse("The " + what + " may not contain \";\", \"{\", \"}\" or control characters");
      }
      return std::string(value);
    case DriverFamily::kPostgres:
      return needs_braces(value) ? odbc_braced(value) : std::string(value);
    case DriverFamily::kFreeTds:
      // Its reader ends a braced value at the first "};" and takes no doubled "}", so a value
      // that needs braces cannot hold a "}".
      if (!needs_braces(value)) {
        return std::string(value);
      }
      if (contains(value, '}')) {
        refuse("The " + what + " may not contain \"}\" together with \";\", a leading \"{\" " +
               "or control characters");
      }
      return "{" + std::string(value) + "}";
  }
  return std::string(value);
}

void append_attribute(std::string& odbc, std::string_view key, std::string_view value) {
  if (!odbc.empty() && odbc.back() != ';') {
    odbc += ';';
  }
  odbc += key;
  odbc += '=';
  odbc += value;
  odbc += ';';
}

// Settings each driver needs to behave the same way: never create a missing SQLite file, and
// exchange UTF-8 text with PostgreSQL and SQL Server.
void add_driver_settings(std::string& odbc, DriverFamily family) {
  auto missing = [&](std::string_view key) {
    return !find_connection_value(parse_connection_string(odbc, ConnectionStringDialect::kOdbc),
                                  key);
  };
  switch (family) {
    case DriverFamily::kSqlite:
      // The driver takes the first NoCreat it finds, so one in front wins over any the
      // settings' string (or a DSN entry) holds.
      odbc = "NoCreat=1;" + odbc;
      break;
    case DriverFamily::kPostgres:
      // Given to the client library as a start-up option rather than as a statement after
      // connecting: the driver keeps a copy of a connection's statements that it never frees.
      if (missing("pqopt")) {
        append_attribute(odbc, "pqopt", "{client_encoding=UTF8}");
      }
      break;
    case DriverFamily::kFreeTds:
      if (missing("ClientCharset")) {
        append_attribute(odbc, "ClientCharset", "UTF-8");
      }
      break;
    case DriverFamily::kUnknown:
      break;
  }
}

void route_oracle(const ConnectionStringPairs& pairs, const DataRouting& routing,
                  RoutedConnection& routed) {
  std::string name = find_connection_value(pairs, "Data Source").value_or("");
  if (name.empty()) {
    refuse("The connection string names no Data Source");
  }
  if (auto it = routing.data_sources.find(name); it != routing.data_sources.end()) {
    routed.odbc_connection_string = it->second;
    routed.family = driver_family_of(it->second);
    return;
  }
  if (!routing.allow_unlisted) {
    refuse("The data source \"" + name + "\" is not listed in the settings");
  }
  routed.family = driver_family_of_dsn(name);
  routed.odbc_connection_string = "DSN=" + odbc_value(routed.family, "data source name", name);
}

void route_sql_server(const ConnectionStringPairs& pairs, const DataRouting& routing,
                      RoutedConnection& routed) {
  std::string name = find_connection_value(pairs, "server").value_or("");
  std::string catalog = find_connection_value(pairs, "Initial Catalog").value_or("");
  if (name.empty()) {
    refuse("The connection string names no server");
  }
  std::string& odbc = routed.odbc_connection_string;
  if (auto it = routing.servers.find(name); it != routing.servers.end()) {
    odbc = it->second;
    routed.family = driver_family_of(odbc);
  } else if (!routing.allow_unlisted) {
    refuse("The server \"" + name + "\" is not listed in the settings");
  } else {
    routed.family = driver_family_of_driver(routing.sql_server_driver);
    odbc = "Driver={" + routing.sql_server_driver +
           "};Server=" + odbc_value(routed.family, "server name", name);
  }
  std::string database = odbc_value(routed.family, "database name", catalog);
  bool has_database = find_connection_value(
                          parse_connection_string(odbc, ConnectionStringDialect::kOdbc), "Database")
                          .has_value();
  // An SQLite database is a file: only the settings may name it.
  if (!catalog.empty() && !has_database && routed.family != DriverFamily::kSqlite) {
    append_attribute(odbc, "Database", database);
  }
}

}  // namespace

RoutedConnection route_connection_string(std::string_view ole_db_string,
                                         const DataRouting& routing) {
  auto pairs = parse_connection_string(ole_db_string, ConnectionStringDialect::kOleDb);
  std::string provider = find_connection_value(pairs, "Provider").value_or("");
  RoutedConnection routed;
  if (runtime::ascii_lower(provider) == "msdaora") {
    route_oracle(pairs, routing, routed);
  } else if (runtime::ascii_lower(provider) == "sqloledb") {
    route_sql_server(pairs, routing, routed);
  } else if (provider.empty()) {
    refuse("The connection string names no provider");
  } else {
    refuse("The provider \"" + provider + "\" is not supported");
  }

  // The login is checked for every family, also where the driver ignores it, so a value that
  // could not be passed on safely is never taken silently.
  std::string user = find_connection_value(pairs, "User Id").value_or("");
  std::string password = find_connection_value(pairs, "Password").value_or("");
  std::string user_value = odbc_value(routed.family, "user name", user);
  std::string password_value = odbc_value(routed.family, "password", password);

  add_driver_settings(routed.odbc_connection_string, routed.family);
  // The SQLite3 driver ignores logins: nothing is appended for it.
  if (routed.family == DriverFamily::kSqlite) {
    return routed;
  }
  if (!user.empty()) {
    append_attribute(routed.odbc_connection_string, "UID", user_value);
  }
  if (!user.empty() || !password.empty()) {
    routed.password = password;
    append_attribute(routed.odbc_connection_string, "PWD", password_value);
  }
  return routed;
}

std::string routed_description(const RoutedConnection& routed) {
  bool braces = routed.family == DriverFamily::kPostgres || routed.family == DriverFamily::kFreeTds;
  return mask_password(routed.odbc_connection_string, braces
                                                          ? ConnectionStringDialect::kOdbc
                                                          : ConnectionStringDialect::kSqliteDriver);
}

}  // namespace platform::data
