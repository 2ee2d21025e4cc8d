#include "platform/data/connection_routing.h"

#include <algorithm>
#include <cctype>

#include "platform/data/connection_string.h"
#include "platform/runtime/runtime_error.h"

namespace platform::data {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

[[noreturn]] void refuse(std::string description) {
  runtime::raise(runtime::kDatabaseError, std::move(description));
}

enum class DriverFamily { kUnknown, kSqlite, kPostgres, kFreeTds };

DriverFamily driver_family(const ConnectionStringPairs& odbc_pairs) {
  std::string driver = lower(find_connection_value(odbc_pairs, "Driver").value_or(""));
  if (contains(driver, "sqlite")) return DriverFamily::kSqlite;
  if (contains(driver, "postgres") || contains(driver, "psql")) return DriverFamily::kPostgres;
  if (contains(driver, "tds")) return DriverFamily::kFreeTds;
  return DriverFamily::kUnknown;
}

void append_attribute(std::string& odbc, std::string_view key, std::string_view value) {
  if (!odbc.empty() && odbc.back() != ';') odbc += ';';
  odbc += key;
  odbc += '=';
  odbc += value;
  odbc += ';';
}

// Settings each driver needs to behave the same way: never create a missing SQLite file, and
// exchange UTF-8 text with PostgreSQL and SQL Server.
void add_driver_settings(std::string& odbc) {
  auto pairs = parse_connection_string(odbc);
  auto missing = [&](std::string_view key) { return !find_connection_value(pairs, key); };
  switch (driver_family(pairs)) {
    case DriverFamily::kSqlite:
      if (missing("NoCreat")) append_attribute(odbc, "NoCreat", "1");
      break;
    case DriverFamily::kPostgres:
      // Given to the client library as a start-up option rather than as a statement after
      // connecting: the driver keeps a copy of a connection's statements that it never frees.
      if (missing("pqopt")) append_attribute(odbc, "pqopt", "{client_encoding=UTF8}");
      break;
    case DriverFamily::kFreeTds:
      if (missing("ClientCharset")) append_attribute(odbc, "ClientCharset", "UTF-8");
      break;
    case DriverFamily::kUnknown:
      break;
  }
}

std::string route_oracle(const ConnectionStringPairs& pairs, const DataRouting& routing) {
  std::string name = find_connection_value(pairs, "Data Source").value_or("");
  if (name.empty()) refuse("The connection string names no Data Source");
  if (auto it = routing.data_sources.find(name); it != routing.data_sources.end()) {
    return it->second;
  }
  if (!routing.allow_unlisted) {
    refuse("The data source \"" + name + "\" is not listed in the settings");
  }
  return "DSN=" + odbc_brace_value(name);
}

std::string route_sql_server(const ConnectionStringPairs& pairs, const DataRouting& routing) {
  std::string name = find_connection_value(pairs, "server").value_or("");
  std::string catalog = find_connection_value(pairs, "Initial Catalog").value_or("");
  if (name.empty()) refuse("The connection string names no server");
  if (auto it = routing.servers.find(name); it != routing.servers.end()) {
    std::string odbc = it->second;
    if (!catalog.empty() && !find_connection_value(parse_connection_string(odbc), "Database")) {
      append_attribute(odbc, "Database", odbc_brace_value(catalog));
    }
    return odbc;
  }
  if (!routing.allow_unlisted) {
    refuse("The server \"" + name + "\" is not listed in the settings");
  }
  std::string odbc = "Driver={" + routing.sql_server_driver + "};Server=" + odbc_brace_value(name);
  if (!catalog.empty()) odbc += ";Database=" + odbc_brace_value(catalog);
  return odbc;
}

}  // namespace

RoutedConnection route_connection_string(std::string_view ole_db_string,
                                         const DataRouting& routing) {
  auto pairs = parse_connection_string(ole_db_string);
  std::string provider = find_connection_value(pairs, "Provider").value_or("");
  RoutedConnection routed;
  if (lower(provider) == "msdaora") {
    routed.odbc_connection_string = route_oracle(pairs, routing);
  } else if (lower(provider) == "sqloledb") {
    routed.odbc_connection_string = route_sql_server(pairs, routing);
  } else if (provider.empty()) {
    refuse("The connection string names no provider");
  } else {
    refuse("The provider \"" + provider + "\" is not supported");
  }
  add_driver_settings(routed.odbc_connection_string);

  std::string user = find_connection_value(pairs, "User Id").value_or("");
  auto password = find_connection_value(pairs, "Password");
  if (!user.empty()) append_attribute(routed.odbc_connection_string, "UID", odbc_brace_value(user));
  if (!user.empty() || (password && !password->empty())) {
    routed.password = password.value_or("");
    append_attribute(routed.odbc_connection_string, "PWD", odbc_brace_value(routed.password));
  }
  return routed;
}

}  // namespace platform::data
