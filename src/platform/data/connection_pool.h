#pragma once
// Driver connections kept for reuse. A connection goes back to the pool when its Connection
// closes and is handed out again to an open of the same routed ODBC string and time-out, after
// a check that it still works: for an SQLite file, that the path still names the very file it
// was opened on (device, inode, size, modification and change times); for a server, that it
// answers a trivial query within a short time. A connection that fails its check is
// disconnected, so the open connects afresh and sees what a first connect would see.
//
// The pool keeps only a digest of each key: the key holds the login.

#include <sql.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/data/driver_family.h"
#include "platform/data/driver_list_lock.h"
#include "platform/data/prepared_statements.h"

namespace platform::data {

struct PoolSettings {
  bool enabled = true;
  // An idle connection is disconnected after this long.
  std::chrono::milliseconds idle_time = std::chrono::seconds(60);
  // A connection is not handed out again once it is this old (a revoked login or a changed
  // password is noticed within this time even on a connection in constant use).
  std::chrono::milliseconds max_age = std::chrono::seconds(300);
  // Idle connections kept per key and in all; past either, the longest idle goes.
  int max_idle_per_key = 16;
  int max_idle_total = 64;
  // How long a server may take to answer the check before its connection is dropped.
  std::chrono::milliseconds probe_limit = std::chrono::seconds(2);
  // The most page cache a kept SQLite connection holds, in KiB (its cache_size); 0 leaves
  // the driver's own (about 2 MiB, filled as pages are read, kept while the connection is).
  int sqlite_cache_kib = 64;
};

using PoolKey = std::array<unsigned char, 32>;

// The digest of a routed ODBC connection string (login included) and a login time-out.
PoolKey pool_key(std::string_view odbc_connection_string, int timeout_seconds);

// Which file an SQLite connection opened.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileIdentity& other) const;
};
std::optional<FileIdentity> identify_file(const char* path);

// A driver connection with what the pool needs to know about it.
struct PooledConnection {
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLUSMALLINT max_active_statements = 0;
  PoolKey key{};
  DriverFamily kind = DriverFamily::kUnknown;
  // SQLite: the database file's path as the driver opens it, and the file it named just
  // before the connect.
  std::string database_path;
  std::optional<FileIdentity> file;
  std::chrono::steady_clock::time_point connected_at;
  std::chrono::steady_clock::time_point idle_since;
  // Kept with the handle they were prepared on, so a reused connection has them ready.
  PreparedStatements statements;
  // The lock its connect was made under, held again for its disconnect.
  DriverListLock driver_list_lock;
};

// What may be pooled, with the file an SQLite string names identified now (before its
// connect); nullopt for a driver whose connections are never pooled, or an SQLite string
// whose file cannot be identified.
std::optional<PooledConnection> poolable(std::string_view odbc_connection_string,
                                         DriverFamily family, PoolKey key);

class ConnectionPool {
 public:
  explicit ConnectionPool(PoolSettings settings);
  // Disconnects every idle connection.
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // The most recently returned connection of the key that passes its check, or nullopt.
  std::optional<PooledConnection> check_out(const PoolKey& key);
  // Keeps a connection whose record sets are all closed, or disconnects it.
  void check_in(PooledConnection connection);

  size_t idle_count() const;
  struct Counts {
    uint64_t reused = 0;
    uint64_t failed_checks = 0;
  };
  Counts counts() const;
  const PoolSettings& settings() const { return settings_; }

 private:
  void reap();
  bool passes_check(PooledConnection& connection);
  void discard_key(const PoolKey& key);

  const PoolSettings settings_;
  mutable std::mutex mutex_;
  std::condition_variable wake_reaper_;
  // Per key, the longest idle first.
  std::map<PoolKey, std::vector<PooledConnection>> idle_;
  size_t idle_total_ = 0;
  Counts counts_;
  bool stopping_ = false;
  std::thread reaper_;
};

// A pool made from the settings, or null when they turn pooling off.
std::shared_ptr<ConnectionPool> make_connection_pool(const PoolSettings& settings);

// Disconnects a pooled connection's handle (through the SQLite driver's lock where needed).
void disconnect_pooled(PooledConnection& connection);

}  // namespace platform::data
