#pragma once
// The throwaway PostgreSQL server that scripts/with-postgres.sh starts for the tests.

#include <string>

namespace lumara::testing {

struct PgTestEnv {
  std::string host;
  std::string port;
  std::string user;
  std::string password;
  std::string database;
  std::string odbc;  // ODBC connection string without the login
};

// Reads the LUMARA_TEST_PG_* variables. When one is missing the calling test fails: this
// throws std::runtime_error saying to run the tests under scripts/with-postgres.sh.
PgTestEnv pg_test_env();

}  // namespace lumara::testing
