/*
 * Logs in to the PostgreSQL test server through the routed data source "pg". One test uses a wrong
 * password and checks that it shows up neither in the error, nor in the route's description, nor
 * in files on disk. The other creates a role whose name and password are full of special
 * characters and logs in as it, which takes the login through quoting, parsing and the driver's
 * own string.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "file_search.h"
#include "platform/data/connection.h"
#include "platform/data/connection_string.h"
#include "platform/data/recordset.h"
#include "platform/runtime/runtime_error.h"
#include "support/platform/pg_test_env.h"

namespace platform::data {
namespace {

using runtime::RuntimeError;

// Gives two digits for each byte, high half first: 0xaf becomes "af", and 12 bytes make 24 digits.
std::string random_hex(int bytes) {
  std::random_device device;
  std::string out;
  const char* digits = "0123456789abcdef";
  for (int i = 0; i < bytes; ++i) {
    unsigned v = device() & 0xff;
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

class PostgresLoginTest : public ::testing::Test {
 protected:
  // pg is declared before env and so is ready when the body copies its ODBC string into the
  // routing.
  PostgresLoginTest() : pg(lumara::testing::pg_test_env()) {
    env.routing.data_sources["pg"] = pg.odbc;
    env.routing.allow_unlisted = false;
  }

  std::string login_string(const std::string& user, const std::string& password) const {
    return "User Id=" + quote_connection_value(user) +
           ";Password=" + quote_connection_value(password) + ";Data Source=pg;Provider=MSDAORA";
  }

  lumara::testing::PgTestEnv pg;
  DataEnvironment env;
};

TEST_F(PostgresLoginTest, AWrongPasswordFailsWithTheDriversTextAndLeavesThePasswordNowhere) {
  // Random for each run, so a file left by an earlier run cannot match the search below.
  const std::string password = "LumaraWrong" + random_hex(12);
  Connection connection(env);
  connection.set_connection_string(login_string(pg.user, password));
  connection.set_connection_timeout(10);
  try {
    connection.open();
    FAIL() << "logged in with a wrong password";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), runtime::kDatabaseError);
    EXPECT_NE(e.description().find("password authentication failed"), std::string::npos)
        << e.description();
    EXPECT_EQ(e.description().find(password), std::string::npos);
  }
  EXPECT_FALSE(connection.is_open());
  EXPECT_EQ(connection.routed_description().find(password), std::string::npos);
  EXPECT_NE(connection.routed_description().find("PWD=***"), std::string::npos);

  // The roots may overlap, which costs time but cannot hide a match.
  std::vector<std::string> roots = {"/tmp", LUMARA_BUILD_DIR};
  if (const char* tmpdir = std::getenv("TMPDIR")) {
    roots.emplace_back(tmpdir);
  }
  roots.push_back(std::filesystem::temp_directory_path().string());
  auto leaks = testing::files_containing(roots, password);
  EXPECT_TRUE(leaks.empty()) << "the password was written to " << leaks.front();
}

TEST_F(PostgresLoginTest, LogsInWithAUserNameAndPasswordThatNeedQuoting) {
  // The blanks make the name need quotes in SQL, and the process id keeps runs that share a server
  // apart.
  const std::string user = "lumara odd " + std::to_string(getpid());
  // Holds the marks that end or open a value in one dialect or another: semicolon, both braces and
  // both quotes.
  const std::string password = "se;cr}et\"x'{y " + random_hex(4);
  Connection admin(env);
  admin.set_connection_string(login_string(pg.user, pg.password));
  admin.open();
  std::string sql_password;
  for (char c : password) {
    // Inside an SQL literal an apostrophe is written twice, so x'{y goes out as x''{y.
    sql_password += c == '\'' ? std::string("''") : std::string(1, c);
  }
  Recordset statement;
  statement.open("CREATE ROLE \"" + user + "\" LOGIN PASSWORD '" + sql_password + "'", admin);
  {
    // Lives in its own block, so this login is gone before the role is dropped.
    Connection odd(env);
    odd.set_connection_string(login_string(user, password));
    odd.set_connection_timeout(10);
    // Not fatal, so a refused login still reaches the DROP ROLE below.
    EXPECT_NO_THROW(odd.open());
    if (odd.is_open()) {
      Recordset who;
      who.open("select current_user", odd);
      EXPECT_EQ(who.field(0), runtime::Value{user});
    }
  }
  statement.open("DROP ROLE \"" + user + "\"", admin);
}

}  // namespace
}  // namespace platform::data
