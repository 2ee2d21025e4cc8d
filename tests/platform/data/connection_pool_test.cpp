#include "platform/data/connection_pool.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/data/connection.h"
#include "platform/data/connection_internals.h"
#include "platform/data/recordset.h"
#include "platform/runtime/runtime_error.h"
#include "support/platform/pg_test_env.h"
#include "support/platform/sqlite_fixture.h"

namespace platform::data {
namespace {

using Clock = std::chrono::steady_clock;
using runtime::RuntimeError;

// True once `done` holds, checked every millisecond for at most a minute (the pool's reaper
// runs on a thread of its own, with nothing to wait on from outside).
bool eventually(const std::function<bool()>& done) {
  auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (Clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Opens connections through an environment with a pool of its own.
class PoolFixture {
 public:
  // A new pool for each fixture lets a test expect exact counter values. Refusing unlisted names
  // means a source has to be entered in the routing before it can be opened.
  explicit PoolFixture(PoolSettings settings = {}) {
    env.pool = std::make_shared<ConnectionPool>(settings);
    env.routing.allow_unlisted = false;
  }

  // The values go into the string without quoting, so a source, user or password must not contain
  // a semicolon.
  std::unique_ptr<Connection> open(const std::string& source, const std::string& user = "",
                                   const std::string& password = "") const {
    auto connection = std::make_unique<Connection>(env);
    connection->set_connection_string("User Id=" + user + ";Password=" + password +
                                      ";Data Source=" + source + ";Provider=MSDAORA");
    connection->set_connection_timeout(10);
    connection->open();
    return connection;
  }

  static std::string read_one(Connection& connection, const std::string& sql) {
    return read_one(connection, Query{sql, {}});
  }
  static std::string read_one(Connection& connection, const Query& query) {
    Recordset rs;
    rs.open(query, connection);
    return rs.eof() ? "(no row)" : to_text(rs.field(0));
  }

  ConnectionPool& pool() const { return *env.pool; }

  DataEnvironment env;
};

class SqlitePoolTest : public ::testing::Test {
 protected:
  SqlitePoolTest() : db("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('first');") {
    pooled.env.routing.data_sources["db"] = db.odbc_connection_string();
  }

  // Declared before the pool so that it is destroyed after it: the fixture's pool reference goes
  // before the database does.
  lumara::testing::SqliteFixture db;
  PoolFixture pooled;
};

TEST_F(SqlitePoolTest, AClosedConnectionIsHandedToTheNextOpen) {
  SQLHDBC first = SQL_NULL_HDBC;
  const std::string by_key = "select v from t where rowid = ?";
  {
    auto connection = pooled.open("db");
    first = connection->impl().dbc;
    EXPECT_EQ(PoolFixture::read_one(*connection, "select v from t"), "first");
    EXPECT_EQ(PoolFixture::read_one(*connection, Query{by_key, {2}}), "(no row)");
  }
  EXPECT_EQ(pooled.pool().idle_count(), 1u);
  auto again = pooled.open("db");
  EXPECT_EQ(again->impl().dbc, first);
  EXPECT_EQ(pooled.pool().counts().reused, 1u);
  EXPECT_EQ(PoolFixture::read_one(*again, "select v from t"), "first");
  // The statement prepared on the first use comes along, and runs with the new key.
  EXPECT_EQ(again->impl().pooled.statements.size(), 1u);
  EXPECT_EQ(PoolFixture::read_one(*again, Query{by_key, {1}}), "first");
  // Two at once: the second connects afresh.
  auto other = pooled.open("db");
  EXPECT_NE(other->impl().dbc, first);
}

TEST_F(SqlitePoolTest, AConnectionMadeAheadLeavesTheIdleOneAndIsKeptWhenItCloses) {
  pooled.open("db").reset();
  ASSERT_EQ(pooled.pool().idle_count(), 1u);
  {
    Connection ahead(pooled.env);
    ahead.set_connection_string("User Id=;Password=;Data Source=db;Provider=MSDAORA");
    ahead.set_connection_timeout(10);
    ahead.open_new();
    EXPECT_EQ(PoolFixture::read_one(ahead, "select v from t"), "first");
    EXPECT_EQ(pooled.pool().idle_count(), 1u);
    EXPECT_EQ(pooled.pool().counts().reused, 0u);
  }
  EXPECT_EQ(pooled.pool().idle_count(), 2u);
  // Both are handed out to opens of the same string.
  auto one = pooled.open("db");
  auto two = pooled.open("db");
  EXPECT_EQ(pooled.pool().counts().reused, 2u);
}

// However the file at the path changes, the next open reads what the path holds now (or fails
// as a first connect to it would), never the file the pooled connection had open.
TEST_F(SqlitePoolTest, ANewFileAtThePathIsNeverReadThroughAnOldConnection) {
  // The cases run in this order on one database file. Each round rebuilds the table first, and the
  // removal comes last.
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* expected;
  } cases[] = {
      {"replaced by another file",
       [&] {
         // Built in the same directory as the target, so the rename stays within one file system
         // and swaps the file in a single step.
         std::string other = (db.directory().path() / "other.db").string();
         lumara::testing::make_sqlite_database(
             other, "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('replaced');");
         std::filesystem::rename(other, db.database_file());
       },
       "replaced"},
      {"written in place", [&] { db.exec("UPDATE t SET v = 'written'"); }, "written"},
      {"removed", [&] { std::filesystem::remove(db.database_file()); }, "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DROP TABLE IF EXISTS t; CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('first');");
    // A pool for each case keeps the counters apart, so exactly one failed check and no reuse can
    // be expected every time.
    PoolFixture fresh;
    fresh.env.routing = pooled.env.routing;
    // Destroying the connection at once leaves it idle in the pool, still tied to the file as it
    // was before the change.
    fresh.open("db").reset();
    ASSERT_EQ(fresh.pool().idle_count(), 1u);
    c.change();
    std::string read;
    try {
      // The temporary connection lives until the end of the full statement, so the query has
      // finished before it is closed.
      read = PoolFixture::read_one(*fresh.open("db"), "select v from t");
    } catch (const RuntimeError&) {
      read = "error";
    }
    EXPECT_EQ(read, c.expected);
    EXPECT_EQ(fresh.pool().counts().reused, 0u);
    EXPECT_EQ(fresh.pool().counts().failed_checks, 1u);
    // For the removed file this also demands that the failed open did not create an empty database
    // at the path.
    EXPECT_EQ(std::filesystem::exists(db.database_file()), std::string(c.expected) != "error")
        << "a missing file was made";
  }
}

// A connection that will be kept gets the page cache of the settings, and keeps it when it is
// handed out again; 0 leaves the driver's own.
TEST_F(SqlitePoolTest, AKeptConnectionHasTheSettingsPageCache) {
  // SQLite reports a cache size given in KiB as a negative number, so 64 KiB reads back as -64;
  // -2000 is the library's usual default.
  const struct {
    int kib;
    const char* expected;
  } cases[] = {{64, "-64"}, {0, "-2000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kib);
    PoolSettings settings;
    settings.sqlite_cache_kib = c.kib;
    PoolFixture fresh(settings);
    fresh.env.routing = pooled.env.routing;
    EXPECT_EQ(PoolFixture::read_one(*fresh.open("db"), "PRAGMA cache_size"), c.expected);
    // The second open is the reused connection, as the counter below confirms, so the setting has
    // to survive the return to the pool.
    EXPECT_EQ(PoolFixture::read_one(*fresh.open("db"), "PRAGMA cache_size"), c.expected);
    EXPECT_EQ(fresh.pool().counts().reused, 1u);
  }
}

TEST(ConnectionPoolLimits, KeepsAtMostTheCapsAndClosesIdleConnectionsInTime) {
  lumara::testing::SqliteFixture a("CREATE TABLE t (v TEXT);");
  lumara::testing::SqliteFixture b("CREATE TABLE t (v TEXT);");
  PoolSettings settings;
  settings.max_idle_per_key = 2;
  settings.max_idle_total = 3;
  // Long enough that the first source's connections are still idle when the second's are
  // counted, however slowly a loaded machine opens them.
  settings.idle_time = std::chrono::seconds(3);
  PoolFixture pooled(settings);
  pooled.env.routing.data_sources["a"] = a.odbc_connection_string();
  pooled.env.routing.data_sources["b"] = b.odbc_connection_string();
  auto open_and_close = [&](const std::string& source, int count) {
    std::vector<std::unique_ptr<Connection>> open;
    open.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      open.push_back(pooled.open(source));
    }
  };
  open_and_close("a", 4);
  EXPECT_EQ(pooled.pool().idle_count(), 2u) << "per key";
  // The second source's connections go idle after this point, so none may close before
  // idle_time has passed since it.
  auto started = Clock::now();
  open_and_close("b", 2);
  EXPECT_EQ(pooled.pool().idle_count(), 3u) << "in all";
  EXPECT_TRUE(eventually([&] { return pooled.pool().idle_count() == 0; }));
  EXPECT_GE(Clock::now() - started, settings.idle_time) << "closed before its time";
}

TEST(ConnectionPoolLimits, AConnectionPastItsAgeIsNotHandedOut) {
  lumara::testing::SqliteFixture db("CREATE TABLE t (v TEXT);");
  PoolSettings settings;
  // With an age limit of zero a connection is too old as soon as it is closed, so neither open may
  // find one to reuse.
  settings.max_age = std::chrono::milliseconds(0);
  PoolFixture pooled(settings);
  pooled.env.routing.data_sources["db"] = db.odbc_connection_string();
  pooled.open("db").reset();
  pooled.open("db").reset();
  EXPECT_EQ(pooled.pool().counts().reused, 0u);
  EXPECT_EQ(pooled.pool().idle_count(), 0u);
}

class PostgresPoolTest : public ::testing::Test {
 protected:
  PostgresPoolTest() : pg(lumara::testing::pg_test_env()), pooled(probe_quickly()) {
    pooled.env.routing.data_sources["pg"] = pg.odbc;
  }

  // Static because it is called while the members are still being initialised. The short limit
  // keeps the test with the silent server quick.
  static PoolSettings probe_quickly() {
    PoolSettings settings;
    settings.probe_limit = std::chrono::milliseconds(500);
    return settings;
  }

  std::unique_ptr<Connection> open(const std::string& password) const {
    return pooled.open("pg", pg.user, password);
  }
  std::unique_ptr<Connection> open() const { return open(pg.password); }

  // PostgreSQL serves each session with a process of its own, so an equal process id means the
  // same session.
  static int backend_of(Connection& connection) {
    return std::stoi(PoolFixture::read_one(connection, "select pg_backend_pid()"));
  }

  lumara::testing::PgTestEnv pg;
  PoolFixture pooled;
};

TEST_F(PostgresPoolTest, AConnectionIsOnlyHandedToTheSameLogin) {
  int first = 0;
  {
    auto connection = open();
    first = backend_of(*connection);
  }
  try {
    // An idle session for the same source and user is waiting at this point, so a pool that
    // ignored the password would let this open succeed.
    open(pg.password + "-wrong");
    FAIL() << "a wrong password opened a connection";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), runtime::kDatabaseError);
    // The password tried begins with the right one, so this one search finds either of them in the
    // message.
    EXPECT_EQ(e.description().find(pg.password), std::string::npos) << e.description();
  }
  EXPECT_EQ(pooled.pool().idle_count(), 1u);
  // The failed login must leave the idle session in place and usable for its own login.
  EXPECT_EQ(backend_of(*open()), first) << "the right login was not reused";
}

// A server that dropped the session, or stopped answering on it, is not handed out: the open
// connects afresh, and a silent server holds it up no longer than the check's limit.
TEST_F(PostgresPoolTest, ASessionTheServerDroppedOrLeftHangingIsReplaced) {
  struct Case {
    const char* what;
    std::function<void(int backend, Connection& other)> fault;
    std::function<void(int backend)> undo;
  } cases[] = {
      {"terminated",
       [](int backend, Connection& other) {
         PoolFixture::read_one(other,
                               "select pg_terminate_backend(" + std::to_string(backend) + ")");
       },
       [](int) {}},
      {"stopped answering", [](int backend, Connection&) { kill(backend, SIGSTOP); },
       [](int backend) { kill(backend, SIGCONT); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Outside the pool, so that the pool holds the faulty session alone.
    PoolFixture unpooled;
    unpooled.env.pool = nullptr;
    unpooled.env.routing = pooled.env.routing;
    auto other = unpooled.open("pg", pg.user, pg.password);
    int backend = 0;
    {
      auto connection = open();
      backend = backend_of(*connection);
    }
    c.fault(backend, *other);
    auto started = Clock::now();
    int now = 0;
    {
      auto connection = open();
      now = backend_of(*connection);
    }
    auto waited = Clock::now() - started;
    c.undo(backend);
    EXPECT_NE(now, backend);
    // Ten times the check's limit, for a fresh login on a busy machine; a check without a
    // limit would wait on the stopped server for good.
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_GE(pooled.pool().counts().failed_checks, 1u);
  }
}

}  // namespace
}  // namespace platform::data
