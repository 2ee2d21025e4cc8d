#pragma once
// Where connections are routed and who is told about the queries they run.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/data/driver_list_lock.h"

namespace platform::data {

class ConnectionPool;

struct DataRouting {
  // Provider=MSDAORA: Data Source NAME -> an ODBC connection string.
  std::map<std::string, std::string> data_sources;
  // Provider=SQLOLEDB: server NAME -> an ODBC connection string.
  std::map<std::string, std::string> servers;
  // The ODBC driver for SQL Server names that are not listed.
  std::string sql_server_driver = "FreeTDS";
  // false: a name that is not listed is refused instead of tried as a DSN / server.
  bool allow_unlisted = true;
};

struct DataEnvironment {
  DataRouting routing;
  // Where closed connections are kept for the next open of the same string and login (the
  // hosts make one from the settings); null: every open connects afresh.
  std::shared_ptr<ConnectionPool> pool;
  // Called with every query text a record set opens, exactly as opened.
  std::function<void(const std::string& sql)> on_query;
  // Called with the time spent waiting for the database (connect, execute, fetch).
  std::function<void(std::chrono::nanoseconds)> on_database_time;
  // Held around the SQLite driver's connects and disconnects; made by the code that makes the
  // environment, so the component uses the host's lock rather than its own copy's.
  DriverListLock driver_list_lock = own_driver_list_lock();
};

}  // namespace platform::data
