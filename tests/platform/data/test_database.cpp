/*
 * Provides the two databases behind one interface. Each backend stores its ODBC string in the
 * environment under "db", and connect then builds a login string with that name and opens a new
 * connection the same way for both. SQLite runs its set-up statements through its fixture,
 * PostgreSQL through a connection of its own.
 */
#include "test_database.h"

#include <unistd.h>

#include <atomic>

#include "platform/data/connection_string.h"
#include "platform/data/recordset.h"
#include "support/platform/pg_test_env.h"
#include "support/platform/sqlite_fixture.h"

namespace platform::data::testing {

namespace {

// The process id separates processes and the counter separates tests within one: process 4711
// starts with sample_4711_1.
std::string unique_table_name() {
  static std::atomic<int> counter{0};
  return "sample_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

class SqliteDatabase : public TestDatabase {
 public:
  // A fixed table name will do, since each object has its own fixture.
  SqliteDatabase() : TestDatabase("sample") {
    environment.routing.data_sources["db"] = fixture_.odbc_connection_string();
  }
  void exec(const std::string& sql) override { fixture_.exec(sql); }

 private:
  lumara::testing::SqliteFixture fixture_;
};

class PostgresDatabase : public TestDatabase {
 public:
  PostgresDatabase() : TestDatabase(unique_table_name()) {
    auto pg = lumara::testing::pg_test_env();
    user = pg.user;
    password = pg.password;
    environment.routing.data_sources["db"] = pg.odbc;
    // Has to come last, because connect reads the user, the password and the route set above.
    admin_ = connect();
  }
  ~PostgresDatabase() override {
    // An exception leaving a destructor would end the test program, so a failed drop is ignored.
    // The admin connection still exists here, as members are destroyed after this body.
    try {
      exec("DROP TABLE IF EXISTS " + table());
    } catch (...) {
    }
  }
  void exec(const std::string& sql) override {
    Recordset statement;
    statement.open(sql, *admin_);
  }

 private:
  std::unique_ptr<Connection> admin_;
};

}  // namespace

std::string TestDatabase::connection_string() const {
  return "User Id=" + quote_connection_value(user) +
         ";Password=" + quote_connection_value(password) + ";Data Source=db;Provider=MSDAORA";
}

// Each call opens a new connection, which the caller owns. If open raises, nothing is returned and
// the connection object is freed.
std::unique_ptr<Connection> TestDatabase::connect(int timeout_seconds) const {
  auto connection = std::make_unique<Connection>(environment);
  connection->set_connection_string(connection_string());
  connection->set_connection_timeout(timeout_seconds);
  connection->open();
  return connection;
}

std::unique_ptr<TestDatabase> make_test_database(const std::string& backend) {
  if (backend == "sqlite") {
    return std::make_unique<SqliteDatabase>();
  }
  if (backend == "postgres") {
    return std::make_unique<PostgresDatabase>();
  }
  throw std::invalid_argument("no test database " + backend);
}

}  // namespace platform::data::testing
