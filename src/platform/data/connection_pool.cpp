/*
 * Keeps closed driver connections in a map from key digest to vector and hands them out again once
 * they pass a check. A connection has one owner at a time: it is moved out of the map under the
 * mutex, then checked or disconnected with the mutex released, so a slow server does not block
 * other opens and closes. A background thread started by the constructor disconnects connections
 * that stay idle too long. The map holds no empty vectors, and the running total always changes
 * under the same lock as the map.
 */
#include "platform/data/connection_pool.h"

// The key's digest uses the library's direct SHA-256 routines, which OpenSSL 3 marks deprecated
// but keeps (see pool_key).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/data/connection_string.h"
#include "platform/data/driver_handles.h"

namespace platform::data {

namespace {

using Clock = std::chrono::steady_clock;

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Runs a trivial query on a thread of its own and waits for it at most `limit`: a server that
// stopped answering (but keeps its socket open) must not hold the open up longer than a first
// connect's time-out would. A probe that is given up on keeps the connection and disconnects it
// once the driver returns.
class ServerProbe {
 public:
  // Takes the connection out of the caller's variable for the duration of the probe and moves it
  // back if the query finishes in time, whether or not it succeeded. After a time-out the caller
  // is left with an empty connection and the probe thread owns the real one. The shared pointer
  // captured by the detached thread keeps the mutex and the handle alive after this returns.
  static bool answers(PooledConnection& connection, std::chrono::milliseconds limit) {
    auto probe = std::make_shared<ServerProbe>();
    probe->connection_ = std::exchange(connection, PooledConnection{});
    std::thread([probe] { probe->run(); }).detach();
    std::unique_lock lock(probe->mutex_);
    if (!probe->finished_.wait_for(lock, limit, [&] { return probe->done_; })) {
      probe->abandoned_ = true;
      return false;
    }
    connection = std::move(probe->connection_);
    return probe->answered_;
  }

 private:
  void run() {
    bool answered = query_answers(connection_.dbc);
    // done_ and abandoned_ are both read and written under the mutex, so exactly one side ends up
    // owning the connection even when the answer arrives just as the wait expires.
    std::unique_lock lock(mutex_);
    done_ = true;
    answered_ = answered;
    if (abandoned_) {
      lock.unlock();
      disconnect_pooled(connection_);
      return;
    }
    finished_.notify_all();
  }

  static bool query_answers(SQLHDBC dbc) {
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement))) {
      return false;
    }
    SQLCHAR text[] = "SELECT 1";
    bool answered = SQL_SUCCEEDED(SQLExecDirect(statement, text, SQL_NTS)) &&
                    SQL_SUCCEEDED(SQLFetch(statement));
    // Freeing the statement also closes its cursor, so the connection goes back with no statement
    // active.
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return answered;
  }

  std::mutex mutex_;
  std::condition_variable finished_;
  PooledConnection connection_;
  bool done_ = false;
  bool answered_ = false;
  bool abandoned_ = false;
};

// Asks the driver what it already knows. A driver that does not support the attribute counts as
// not dead, which leaves the decision to the probe.
bool reported_dead(SQLHDBC dbc) {
  SQLUINTEGER dead = SQL_CD_FALSE;
  return SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
         dead == SQL_CD_TRUE;
}

}  // namespace

PoolKey pool_key(std::string_view odbc_connection_string, int timeout_seconds) {
  std::string text(odbc_connection_string);
  text += '\n';
  // The time-out is part of the key: the same string opened with 15 and with 30 seconds hashes
  // "...\n15" and "...\n30" and gets two separate entries.
  text += std::to_string(timeout_seconds);
  // Not through EVP: its first use in a process reads the crypto configuration and loads the
  // providers (about a millisecond), which a short command such as `lumara check` would spend
  // before its first connect. The direct routines give the same digest with no start-up.
  static_assert(std::tuple_size_v<PoolKey> == SHA256_DIGEST_LENGTH);
  PoolKey key{};
  SHA256_CTX context;
  SHA256_Init(&context);
  SHA256_Update(&context, text.data(), text.size());
  SHA256_Final(key.data(), &context);
  OPENSSL_cleanse(&context, sizeof context);
  std::fill(text.begin(), text.end(), '\0');
  return key;
}

// Inode and device catch a file replaced by a rename, the times one rewritten in place at the same
// size. A write through the pooled connection itself also counts as a change once it alters the
// file's size or times.
bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         same_time(modified, other.modified) && same_time(changed, other.changed);
}

std::optional<FileIdentity> identify_file(const char* path) {
  struct stat about {};
  if (stat(path, &about) != 0 || !S_ISREG(about.st_mode)) {
    return std::nullopt;
  }
  return FileIdentity{about.st_dev, about.st_ino, about.st_size, about.st_mtim, about.st_ctim};
}

// The result has no handle yet. Whoever connects must fill in dbc and connected_at, since the age
// checks measure from connected_at.
std::optional<PooledConnection> poolable(std::string_view odbc_connection_string,
                                         DriverFamily family, PoolKey key) {
  PooledConnection connection;
  connection.key = key;
  connection.kind = family;
  switch (connection.kind) {
    case DriverFamily::kUnknown:
      return std::nullopt;
    case DriverFamily::kSqlite: {
      auto path =
          find_connection_value(parse_connection_string(odbc_connection_string), "Database");
      if (!path || path->empty()) {
        return std::nullopt;
      }
      connection.file = identify_file(path->c_str());
      if (!connection.file) {
        return std::nullopt;
      }
      connection.database_path = std::move(*path);
      break;
    }
    case DriverFamily::kPostgres:
    case DriverFamily::kFreeTds:
      break;
  }
  return connection;
}

void disconnect_pooled(PooledConnection& connection) {
  // The kept statements were prepared on this handle, so they are freed while it still exists.
  connection.statements.free_all();
  disconnect_driver(connection.dbc, connection.kind, connection.driver_list_lock);
  connection.dbc = SQL_NULL_HDBC;
}

// reaper_ is the last member declared, so the mutex, the map and the flags are constructed before
// its thread reads them.
ConnectionPool::ConnectionPool(PoolSettings settings)
    : settings_(settings), reaper_([this] { reap(); }) {}

ConnectionPool::~ConnectionPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that the reaper cannot miss it between testing its condition and
    // going to sleep. After the join, idle_ is read without the lock, so no other call may still
    // be running.
    stopping_ = true;
  }
  wake_reaper_.notify_all();
  reaper_.join();
  for (auto& [key, connections] : idle_) {
    for (PooledConnection& connection : connections) {
      disconnect_pooled(connection);
    }
  }
}

bool ConnectionPool::passes_check(PooledConnection& connection) {
  if (Clock::now() - connection.connected_at >= settings_.max_age) {
    return false;
  }
  if (connection.kind == DriverFamily::kSqlite) {
    // The first test keeps two missing identities from comparing equal.
    return connection.file && identify_file(connection.database_path.c_str()) == connection.file;
  }
  if (reported_dead(connection.dbc)) {
    return false;
  }
  return ServerProbe::answers(connection, settings_.probe_limit);
}

void ConnectionPool::discard_key(const PoolKey& key) {
  std::vector<PooledConnection> dropped;
  {
    std::lock_guard lock(mutex_);
    auto it = idle_.find(key);
    if (it == idle_.end()) {
      return;
    }
    dropped = std::move(it->second);
    idle_total_ -= dropped.size();
    idle_.erase(it);
  }
  for (PooledConnection& connection : dropped) {
    disconnect_pooled(connection);
  }
}

std::optional<PooledConnection> ConnectionPool::check_out(const PoolKey& key) {
  std::optional<PooledConnection> candidate;
  {
    std::lock_guard lock(mutex_);
    auto it = idle_.find(key);
    if (it == idle_.end()) {
      return std::nullopt;
    }
    // The back is the most recently returned one. Once it is out of the map no other open can get
    // it, so the check can run unlocked.
    candidate = std::move(it->second.back());
    it->second.pop_back();
    if (it->second.empty()) {
      idle_.erase(it);
    }
    --idle_total_;
  }
  bool passed = passes_check(*candidate);
  {
    std::lock_guard lock(mutex_);
    // A connection that reached max_age counts as a failed check too.
    ++(passed ? counts_.reused : counts_.failed_checks);
  }
  if (passed) {
    return candidate;
  }
  disconnect_pooled(*candidate);
  // A server that fails the check has dropped (or will drop) the key's other connections too;
  // an SQLite file that changed did so for all of them.
  discard_key(key);
  return std::nullopt;
}

void ConnectionPool::check_in(PooledConnection connection) {
  if (connection.dbc == SQL_NULL_HDBC) {
    return;
  }
  auto now = Clock::now();
  // Refusing limits of zero or less here also keeps the casts to size_t below from turning a
  // negative limit into a huge one.
  if (now - connection.connected_at >= settings_.max_age || settings_.max_idle_per_key <= 0 ||
      settings_.max_idle_total <= 0 ||
      (connection.kind != DriverFamily::kSqlite && reported_dead(connection.dbc))) {
    disconnect_pooled(connection);
    return;
  }
  connection.idle_since = now;
  std::vector<PooledConnection> dropped;
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    // The reaper sleeps without a deadline only when nothing is idle. Otherwise its deadline
    // stands, because a connection returned now is not due before those already waiting.
    first = idle_total_ == 0;
    std::vector<PooledConnection>& same_key = idle_[connection.key];
    same_key.push_back(std::move(connection));
    ++idle_total_;
    // With a limit of 16, the 17th connection of a key pushes out that key's front one, and the
    // total stays as it was.
    if (same_key.size() > static_cast<size_t>(settings_.max_idle_per_key)) {
      dropped.push_back(std::move(same_key.front()));
      same_key.erase(same_key.begin());
      --idle_total_;
    }
    while (idle_total_ > static_cast<size_t>(settings_.max_idle_total)) {
      // Comparing the fronts is enough, as each is the longest idle of its key. No vector is empty
      // here, so front() is valid.
      auto longest = std::min_element(idle_.begin(), idle_.end(), [](const auto& a, const auto& b) {
        return a.second.front().idle_since < b.second.front().idle_since;
      });
      dropped.push_back(std::move(longest->second.front()));
      longest->second.erase(longest->second.begin());
      if (longest->second.empty()) {
        idle_.erase(longest);
      }
      --idle_total_;
    }
  }
  if (first) {
    wake_reaper_.notify_all();
  }
  for (PooledConnection& old : dropped) {
    disconnect_pooled(old);
  }
}

void ConnectionPool::reap() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    auto now = Clock::now();
    std::vector<PooledConnection> expired;
    std::optional<Clock::time_point> next;
    for (auto it = idle_.begin(); it != idle_.end();) {
      std::vector<PooledConnection>& connections = it->second;
      // Entries are ordered by idle time, so everything before the first fresh one has expired.
      auto fresh = std::find_if(connections.begin(), connections.end(), [&](const auto& c) {
        return now - c.idle_since < settings_.idle_time;
      });
      for (auto old = connections.begin(); old != fresh; ++old) {
        expired.push_back(std::move(*old));
      }
      connections.erase(connections.begin(), fresh);
      if (!connections.empty()) {
        Clock::time_point due = connections.front().idle_since + settings_.idle_time;
        if (!next || due < *next) {
          next = due;
        }
        ++it;
      } else {
        it = idle_.erase(it);
      }
    }
    idle_total_ -= expired.size();
    if (!expired.empty()) {
      lock.unlock();
      for (PooledConnection& connection : expired) {
        disconnect_pooled(connection);
      }
      lock.lock();
      // Connections may have come or gone while the lock was released, so the scan starts over and
      // the deadline is worked out again.
      continue;
    }
    if (next) {
      // With an idle time of 60 seconds and connections returned at 0 and 20, this wakes at 60,
      // drops the first, then sleeps until 80. If the one due was checked out meanwhile, the wake
      // merely leads to another scan.
      wake_reaper_.wait_until(lock, *next, [&] { return stopping_; });
    } else {
      wake_reaper_.wait(lock, [&] { return stopping_ || idle_total_ > 0; });
    }
  }
}

// Connections handed out or still being checked are not counted.
size_t ConnectionPool::idle_count() const {
  std::lock_guard lock(mutex_);
  return idle_total_;
}

ConnectionPool::Counts ConnectionPool::counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

std::shared_ptr<ConnectionPool> make_connection_pool(const PoolSettings& settings) {
  if (!settings.enabled) {
    return nullptr;
  }
  return std::make_shared<ConnectionPool>(settings);
}

}  // namespace platform::data
