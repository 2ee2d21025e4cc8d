/*
 * Wraps the connecting, disconnecting and freeing of connection handles so that for SQLite they
 * share one lock for the whole process, while other families take none. A handle that connected
 * ends in disconnect_driver, one that did not in free_unconnected.
 */
#include "platform/data/driver_handles.h"

#include <sqlext.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::data {

namespace {

std::mutex& sqlite_driver_list_mutex() {
  static std::mutex mutex;
  return mutex;
}

// The lock lasts as long as the returned object, so callers keep it in a named variable; a
// discarded result would unlock at once.
std::optional<std::unique_lock<std::mutex>> serialise_for(DriverFamily kind) {
  if (kind != DriverFamily::kSqlite) {
    return std::nullopt;
  }
  return std::unique_lock<std::mutex>(sqlite_driver_list_mutex());
}

}  // namespace

SQLRETURN connect_driver(SQLHDBC dbc, std::string_view odbc_connection_string, DriverFamily kind) {
  std::vector<SQLCHAR> in(odbc_connection_string.begin(), odbc_connection_string.end());
  in.push_back('\0');
  SQLRETURN rc;
  {
    // The inner block releases the lock as soon as the connect returns, before the copy is wiped.
    auto serialised = serialise_for(kind);
    // The completed connection string is never asked for: it holds the password in clear.
    rc = SQLDriverConnect(dbc, nullptr, in.data(), SQL_NTS, nullptr, 0, nullptr,
                          SQL_DRIVER_NOPROMPT);
  }
  std::fill(in.begin(), in.end(), SQLCHAR{0});
  return rc;
}

void disconnect_driver(SQLHDBC dbc, DriverFamily kind) {
  if (dbc == SQL_NULL_HDBC) {
    return;
  }
  auto serialised = serialise_for(kind);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

void free_unconnected(SQLHDBC dbc, DriverFamily kind) {
  if (dbc == SQL_NULL_HDBC) {
    return;
  }
  auto serialised = serialise_for(kind);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

}  // namespace platform::data
