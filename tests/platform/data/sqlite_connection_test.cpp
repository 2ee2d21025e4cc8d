#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>

#include "platform/data/connection.h"
#include "platform/data/connection_pool.h"
#include "platform/data/recordset.h"
#include "platform/runtime/runtime_error.h"
#include "support/platform/sqlite_fixture.h"

namespace platform::data {
namespace {

using runtime::RuntimeError;
using runtime::Value;

// With allow_unlisted off, a test reaches a database only under a name it has put into the routing
// itself.
class SqliteConnectionTest : public ::testing::Test {
 protected:
  SqliteConnectionTest() : db("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('here');") {
    env.routing.allow_unlisted = false;
  }

  // The one value of table t through the connection string, or the error's description.
  std::string read_through(const std::string& connection_string) {
    Connection connection(env);
    connection.set_connection_string(connection_string);
    connection.set_connection_timeout(10);
    try {
      connection.open();
      Recordset rs;
      rs.open("select v from t", connection);
      return to_text(rs.field(0));
    } catch (const RuntimeError& e) {
      // The prefix tells a failure apart from the stored value, so callers can check both outcomes
      // on one string.
      return "error: " + e.description();
    }
  }

  lumara::testing::SqliteFixture db;
  DataEnvironment env;
};

TEST_F(SqliteConnectionTest, ReachesTheDatabaseThroughEitherProvider) {
  // The routing holds the plain name. The connection string writes it quoted with its inner quotes
  // doubled, so the lookup works only after unquoting.
  env.routing.data_sources["my;repo \"x\""] = db.odbc_connection_string();
  env.routing.servers["sql;1"] = db.odbc_connection_string();
  struct Case {
    std::string connection_string;
  } cases[] = {
      {"User Id=u1;Password=;Data Source=\"my;repo \"\"x\"\"\";Provider=MSDAORA"},
      {"User Id=u1;Password=\"p w\";Provider=SQLOLEDB;server=\"sql;1\";Initial Catalog=main"},
      {"User Id=;Password=;Provider=SQLOLEDB;server=\"sql;1\";Initial Catalog="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_through(c.connection_string), "here");
  }
}

TEST_F(SqliteConnectionTest, RefusesAnUnlistedNameWithoutTryingIt) {
  // The whole message is compared, which shows that the name was refused by the routing and not by
  // a driver after an attempt.
  EXPECT_EQ(read_through("User Id=u;Password=;Data Source=other;Provider=MSDAORA"),
            "error: The data source \"other\" is not listed in the settings");
}

// SQLite by itself creates a database file that is not there, which would turn a mistyped path
// into an empty database. The settings ask for that with NoCreat=0 after the path, before it, and
// before it with a second value at the end; each time the open must fail.
TEST_F(SqliteConnectionTest, NeverCreatesAMissingDatabaseFileWhateverTheSettingsSay) {
  std::string missing = db.directory().file("missing.db");
  for (const std::string& odbc :
       {"Driver=SQLite3;Database=" + missing, "Driver=SQLite3;Database=" + missing + ";NoCreat=0",
        "NoCreat=0;Driver=SQLite3;Database=" + missing + ";NoCreat=no"}) {
    env.routing.data_sources["gone"] = odbc;
    std::string result = read_through("User Id=;Password=;Data Source=gone;Provider=MSDAORA");
    // rfind from position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(result.rfind("error: ", 0), 0u) << odbc << ": " << result;
    // Checked in each round, because a file created by one setting would let the next one open it.
    EXPECT_FALSE(std::filesystem::exists(missing)) << odbc;
  }
}

TEST_F(SqliteConnectionTest, DescribesTheRouteWithoutTheLogin) {
  env.routing.data_sources["repo"] = db.odbc_connection_string();
  Connection connection(env);
  connection.set_connection_string("User Id=u1;Password=s3cret;Data Source=repo;Provider=MSDAORA");
  connection.open();
  EXPECT_TRUE(connection.is_open());
  // The driver ignores logins, so none is passed on.
  EXPECT_EQ(connection.routed_description(), "NoCreat=1;" + db.odbc_connection_string());
  // Opening again replaces the connection.
  connection.open();
  EXPECT_TRUE(connection.is_open());
}

// The component carries its own copy of the data code; the driver's connection list is one per
// process, so connects and disconnects must take the lock of the environment they run in (the
// host's), not the copy's own. Each step runs while the test holds that lock: it must wait.
TEST_F(SqliteConnectionTest, ConnectsAndDisconnectsUnderTheEnvironmentsDriverLock) {
  using namespace std::chrono_literals;
  env.routing.data_sources["repo"] = db.odbc_connection_string();
  env.driver_list_lock = std::make_shared<std::mutex>();
  ASSERT_NE(env.driver_list_lock, own_driver_list_lock());
  auto waits_for_the_lock = [&](const char* step, auto run) {
    std::unique_lock held(*env.driver_list_lock);
    std::future<void> running = std::async(std::launch::async, run);
    EXPECT_EQ(running.wait_for(200ms), std::future_status::timeout) << step;
    held.unlock();
    running.get();
  };
  for (bool pooled : {false, true}) {
    SCOPED_TRACE(pooled ? "pooled" : "unpooled");
    env.pool = pooled ? make_connection_pool(PoolSettings{}) : nullptr;
    auto connection = std::make_unique<Connection>(env);
    connection->set_connection_string("User Id=;Password=;Data Source=repo;Provider=MSDAORA");
    waits_for_the_lock("connect", [&] { connection->open(); });
    EXPECT_TRUE(connection->is_open());
    // Unpooled, the close disconnects; pooled, the connection goes back to the pool, which
    // disconnects it when it ends (from its own code, which must still take the same lock).
    waits_for_the_lock("disconnect", [&] {
      connection.reset();
      env.pool.reset();
    });
  }
}

}  // namespace
}  // namespace platform::data
