/*
 * Collects the test server's settings from the environment, throwing at the first one that is
 * unset and naming it in the message.
 */
#include "support/platform/pg_test_env.h"

#include <cstdlib>
#include <stdexcept>

namespace lumara::testing {

namespace {

std::string required(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string is treated like one that is not set.
  if (value == nullptr || *value == '\0') {
    throw std::runtime_error(std::string(name) +
                             " is not set: run the tests under scripts/with-postgres.sh");
  }
  return value;
}

}  // namespace

PgTestEnv pg_test_env() {
  return PgTestEnv{required("LUMARA_TEST_PG_HOST"), required("LUMARA_TEST_PG_PORT"),
                   required("LUMARA_TEST_PG_USER"), required("LUMARA_TEST_PG_PASSWORD"),
                   required("LUMARA_TEST_PG_DB"),   required("LUMARA_TEST_PG_ODBC")};
}

}  // namespace lumara::testing
