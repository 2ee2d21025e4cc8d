/*
 * Runs the driver manager's connect, disconnect and free calls, holding a mutex around those that
 * reach the SQLite family. The three entry points take their guard from serialise_for, so one
 * handle needs the same family and lock from connect to free. The guard is a local and is released
 * once the driver call has returned.
 */
#include "platform/data/driver_handles.h"

#include <sqlext.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::data {

namespace {

std::optional<std::unique_lock<std::mutex>> serialise_for(DriverFamily kind,
                                                          const DriverListLock& lock) {
  if (kind != DriverFamily::kSqlite) {
    return std::nullopt;
  }
  // The static in own_driver_list_lock keeps the fallback mutex alive after this temporary pointer
  // is gone.
  return std::unique_lock<std::mutex>(lock ? *lock : *own_driver_list_lock());
}

}  // namespace

DriverListLock own_driver_list_lock() {
  // Made once, on the first call, even when threads race; callers get copies that share this one
  // mutex.
  static const DriverListLock lock = std::make_shared<std::mutex>();
  return lock;
}

SQLRETURN connect_driver(SQLHDBC dbc, std::string_view odbc_connection_string, DriverFamily kind,
                         const DriverListLock& lock) {
  std::vector<SQLCHAR> in(odbc_connection_string.begin(), odbc_connection_string.end());
  in.push_back('\0');
  SQLRETURN rc;
  {
    auto serialised = serialise_for(kind, lock);
    // The completed connection string is never asked for: it holds the password in clear.
    rc = SQLDriverConnect(dbc, nullptr, in.data(), SQL_NTS, nullptr, 0, nullptr,
                          SQL_DRIVER_NOPROMPT);
  }
  std::fill(in.begin(), in.end(), SQLCHAR{0});
  return rc;
}

void disconnect_driver(SQLHDBC dbc, DriverFamily kind, const DriverListLock& lock) {
  if (dbc == SQL_NULL_HDBC) {
    return;
  }
  auto serialised = serialise_for(kind, lock);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

void free_unconnected(SQLHDBC dbc, DriverFamily kind, const DriverListLock& lock) {
  if (dbc == SQL_NULL_HDBC) {
    return;
  }
  auto serialised = serialise_for(kind, lock);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

}  // namespace platform::data
