// Many documents connect at the same moment, each on a thread of its own, as the web host's busy
// workers do. Every connection must open, read and close without disturbing the others; a driver
// that keeps shared lists of connections unguarded crashes here.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/data/connection.h"
#include "platform/data/connection_pool.h"
#include "platform/data/recordset.h"
#include "platform/runtime/runtime_error.h"
#include "support/platform/silent_listener.h"
#include "support/repo_fixture.h"

namespace lumara::testing {
namespace {

// Every thread opens, reads and closes its own connections, each through the pool or each
// connecting afresh (the driver's connect and disconnect on many threads at once).
class ConcurrentSqliteConnectionsTest : public ::testing::TestWithParam<bool> {};

TEST_P(ConcurrentSqliteConnectionsTest, ThreadsOpeningAndClosingConnectionsAllRead) {
  RepoFixture repo;
  repo.add_window(1, 501, 0, 10, 0, 10, "w");
  platform::data::DataEnvironment env;
  repo.route(env.routing);
  env.routing.allow_unlisted = false;
  if (GetParam()) {
    env.pool = platform::data::make_connection_pool({});
  }
  constexpr int kThreads = 32;
  constexpr int kRounds = 200;
  std::atomic<int> read{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        try {
          platform::data::Connection connection(env);
          connection.set_connection_string("User Id=;Password=;Data Source=repo;Provider=MSDAORA");
          connection.set_connection_timeout(10);
          connection.open();
          platform::data::Recordset rows;
          rows.open("select objid from table_window_db where id = 1", connection);
          if (!rows.eof()) {
            ++read;
          }
          rows.close();
        } catch (const platform::runtime::RuntimeError&) {
          ++failed;
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(read.load(), kThreads * kRounds);
}

INSTANTIATE_TEST_SUITE_P(Pool, ConcurrentSqliteConnectionsTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Pooled" : "Unpooled"; });

// One page's PostgreSQL server hangs during the login: another page's connection to a server
// that answers must not wait behind it.
// True once the kernel lists an established connection to the loopback port (the driver is
// inside its login); false after 60 s.
bool wait_for_established_connection(uint16_t port) {
  char local[16];
  snprintf(local, sizeof local, ":%04X ", port);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    while (std::getline(table, line)) {
      // "sl local_address rem_address st ...": the server side has the port locally, state 01.
      std::istringstream fields(line);
      std::string slot, local_address, remote_address, state;
      fields >> slot >> local_address >> remote_address >> state;
      if ((local_address + " ").find(local) != std::string::npos && state == "01") {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(ConcurrentConnectionsTest, AHangingLoginDoesNotHoldUpOtherPostgresConnections) {
  PgRepoFixture repo;
  repo.add_window(1, 501, 0, 10, 0, 10, "w");
  SilentListener silent;
  platform::data::DataEnvironment env;
  repo.route(env.routing, "answers");
  env.routing.data_sources["hangs"] =
      "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + std::to_string(silent.port()) +
      ";Database=forms;";
  env.routing.allow_unlisted = false;
  auto connect = [&env](const std::string& source, const std::string& user,
                        const std::string& password) {
    platform::data::Connection connection(env);
    connection.set_connection_string("User Id=" + user + ";Password=" + password +
                                     ";Data Source=" + source + ";Provider=MSDAORA");
    // Far longer than the answering login takes, however loaded the machine: that one must be
    // done while this one still hangs.
    connection.set_connection_timeout(120);
    connection.open();
    return connection.is_open();
  };
  auto hanging = std::async(std::launch::async, [&] {
    try {
      connect("hangs", "u", "p");
    } catch (const platform::runtime::RuntimeError&) {
      // The silent server reset, as expected.
    }
  });
  const bool began = wait_for_established_connection(silent.port());
  EXPECT_TRUE(began) << "the hanging login never began";
  if (began) {
    EXPECT_TRUE(connect("answers", repo.user_name(), repo.password()));
    EXPECT_EQ(hanging.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the connection waited behind the hanging login";
  }
  silent.close();
  hanging.get();
}

}  // namespace
}  // namespace lumara::testing
