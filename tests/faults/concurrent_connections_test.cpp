// Many documents connect at the same moment, each on its own thread, as the web host's pages
// do. Every connection must open, read and close without disturbing the others; a driver that
// keeps shared lists of connections unguarded crashes here.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/runtime_error.h"
#include "support/repo_fixture.h"

namespace lumara::testing {
namespace {

TEST(ConcurrentConnectionsTest, ThreadsOpeningAndClosingSqliteConnectionsAllRead) {
  RepoFixture repo;
  repo.add_window(1, 501, 0, 10, 0, 10, "w");
  platform::data::DataEnvironment env;
  repo.route(env.routing);
  env.routing.allow_unlisted = false;
  constexpr int kThreads = 32;
  constexpr int kRounds = 200;
  std::atomic<int> read{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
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
          if (!rows.eof()) ++read;
          rows.close();
        } catch (const platform::runtime::RuntimeError&) {
          ++failed;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(read.load(), kThreads * kRounds);
}

}  // namespace
}  // namespace lumara::testing
