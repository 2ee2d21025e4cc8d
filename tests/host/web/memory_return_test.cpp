#include "host/web/memory_return.h"

#include <chrono>
#include <memory>

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>

namespace host::web {
namespace {

using namespace std::chrono_literals;

struct MemoryReturnTest : testing::Test {
  boost::asio::io_context io;
  Metrics metrics;
  int let_go = 0;  // calls of the hook that runs before each return
  std::shared_ptr<MemoryReturn> memory =
      std::make_shared<MemoryReturn>(io.get_executor(), metrics, 1ms, [this] { ++let_go; });
};

TEST_F(MemoryReturnTest, HandsBackOnlyWhenQuietAndOncePerSpellOfDocuments) {
  struct Step {
    int64_t closed, open_documents, open_pages;
    bool returned;
  };
  const Step steps[] = {
      {0, 0, 0, false},  // nothing has run since the start
      {1, 0, 1, false},  // a document closed but its page is still connected
      {1, 1, 0, false},  // another document is open
      {1, 0, 0, true},   // quiet after a closed document
      {1, 0, 0, false},  // still quiet, nothing new freed
      {3, 0, 0, true},   // more documents came and went
  };
  memory->start();
  for (const Step& step : steps) {
    metrics.documents_closed = step.closed;
    metrics.open_documents = step.open_documents;
    metrics.open_pages = step.open_pages;
    EXPECT_EQ(memory->return_if_quiet(), step.returned)
        << "closed " << step.closed << ", documents " << step.open_documents << ", pages "
        << step.open_pages;
  }
  EXPECT_EQ(metrics.memory_returns, 2);
  EXPECT_EQ(let_go, 2);
}

TEST_F(MemoryReturnTest, TheTimerChecksUntilStopped) {
  memory->start();
  metrics.documents_closed = 1;
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (metrics.memory_returns == 0 && std::chrono::steady_clock::now() < deadline) {
    io.run_one_for(100ms);
  }
  EXPECT_EQ(metrics.memory_returns, 1);
  memory->stop();
  // With the timer stopped, the context runs out of work instead of checking forever.
  io.run_for(10s);
  EXPECT_TRUE(io.stopped());
}

}  // namespace
}  // namespace host::web
