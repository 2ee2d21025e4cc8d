/*
 * Points two drivers at a local listener that accepts connections and stays silent, then opens a
 * connection through each with a time-out of ten seconds. The attempt must end in a database error
 * that speaks of a timeout, within a bounded time, and leave the connection closed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/data/connection.h"
#include "platform/runtime/runtime_error.h"
#include "support/platform/silent_listener.h"

namespace platform::data {
namespace {

// A server that accepts the connection and never answers must not hold the caller longer than
// the connection time-out, whichever driver the name is routed to.
TEST(LoginTimeout, GivesUpOnAServerThatNeverAnswers) {
  lumara::testing::SilentListener silent;
  const std::string port = std::to_string(silent.port());
  struct Case {
    const char* driver;
    std::string connection_string;
  } cases[] = {
      {"PostgreSQL", "User Id=u;Password=pw;Data Source=slow;Provider=MSDAORA"},
      {"FreeTDS", "User Id=u;Password=pw;Provider=SQLOLEDB;server=slow;Initial Catalog=forms"},
  };
  DataEnvironment env;
  // The MSDAORA case is looked up among the data sources by its Data Source, the SQLOLEDB case
  // among the servers by its server, so "slow" is listed in both maps.
  env.routing.data_sources["slow"] =
      "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + port + ";Database=forms;";
  env.routing.servers["slow"] = "Driver=FreeTDS;Server=127.0.0.1;Port=" + port + ";TDS_Version=7.4";
  env.routing.allow_unlisted = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    Connection connection(env);
    connection.set_connection_string(c.connection_string);
    connection.set_connection_timeout(10);
    auto started = std::chrono::steady_clock::now();
    try {
      connection.open();
      ADD_FAILURE() << "connected to a server that never answers";
    } catch (const runtime::RuntimeError& e) {
      EXPECT_EQ(e.number(), runtime::kDatabaseError);
      std::string text = e.description();
      // Lower-cased so that the drivers may write Timeout or timeout.
      std::transform(text.begin(), text.end(), text.begin(), ::tolower);
      EXPECT_NE(text.find("timeout"), std::string::npos) << e.description();
    }
    auto waited = std::chrono::steady_clock::now() - started;
    // The lower bound rules out an attempt that failed at once for some other reason. The upper
    // one leaves ten seconds of slack over the time-out.
    EXPECT_GE(waited, std::chrono::seconds(8));
    EXPECT_LE(waited, std::chrono::seconds(20));
    EXPECT_FALSE(connection.is_open());
  }
}

}  // namespace
}  // namespace platform::data
