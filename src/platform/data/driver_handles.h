#pragma once
// Connecting and disconnecting a driver connection handle. The SQLite driver keeps the
// connections of the process in one list that it does not guard: connects and disconnects
// through it run one at a time under the lock passed (null: this program's own); every other
// call, and every other driver, runs freely.

#include <sql.h>

#include <string_view>

#include "platform/data/driver_family.h"
#include "platform/data/driver_list_lock.h"

namespace platform::data {

// SQLDriverConnect without a prompt. The text is copied and the copy wiped after the call.
SQLRETURN connect_driver(SQLHDBC dbc, std::string_view odbc_connection_string, DriverFamily kind,
                         const DriverListLock& lock);

// Disconnects and frees the handle of an open connection.
void disconnect_driver(SQLHDBC dbc, DriverFamily kind, const DriverListLock& lock);

// Frees the handle of a connect that failed (never disconnected: the driver manager may have
// let go of the driver already).
void free_unconnected(SQLHDBC dbc, DriverFamily kind, const DriverListLock& lock);

}  // namespace platform::data
