// Readiness: the verdict of the last round of probes, renewed when it is older than the cache
// time, without the caller ever waiting for a probe.

#include "host/web/readiness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/platform/silent_listener.h"
#include "support/repo_fixture.h"

namespace host::web {
namespace {

using namespace std::chrono_literals;

const std::string kNotTried = "the repositories have not been tried yet";

// Asks until a round has given the verdict `ready` (the probes run on the readiness's own
// thread), or for at most 20 s.
Readiness::Verdict wait_for(Readiness& readiness, bool ready) {
  auto deadline = std::chrono::steady_clock::now() + 20s;
  Readiness::Verdict verdict = readiness.verdict();
  while ((verdict.ready != ready || verdict.reason == kNotTried) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    verdict = readiness.verdict();
  }
  return verdict;
}

TEST(ReadinessTest, ReadyOnlyWhileEveryListedRepositoryAnswers) {
  lumara::testing::RepoFixture repo;
  lumara::testing::SilentListener silent;
  auto settings = std::make_shared<platform::settings::Settings>();
  settings->routing.data_sources["repo"] = repo.odbc_connection_string();
  Readiness::Verdict first;
  {
    Readiness readiness(settings, 1s, 1s);
    first = readiness.verdict();
    Readiness::Verdict verdict = wait_for(readiness, true);
    EXPECT_TRUE(verdict.ready) << verdict.reason;
    EXPECT_EQ(verdict.reason, "1 of 1 repositories answered");

    // The repository goes away: the cached verdict holds until the next round says so.
    std::filesystem::remove(repo.database_file());
    verdict = wait_for(readiness, false);
    EXPECT_FALSE(verdict.ready);
    EXPECT_EQ(verdict.reason, "1 of 1 repositories did not answer");
  }
  EXPECT_FALSE(first.ready);
  EXPECT_EQ(first.reason, kNotTried);

  // A server that never answers counts as not answering once the bound has passed.
  auto hanging = std::make_shared<platform::settings::Settings>();
  hanging->routing.servers["hangs"] =
      "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + std::to_string(silent.port()) +
      ";Database=x";
  lumara::testing::RepoFixture other;
  hanging->routing.data_sources["repo"] = other.odbc_connection_string();
  // The bound leaves the repository that answers time to do so on a busy machine.
  Readiness readiness(hanging, 1s, 3s);
  Readiness::Verdict verdict = wait_for(readiness, false);
  EXPECT_EQ(verdict.reason, "1 of 2 repositories did not answer");
}

TEST(ReadinessTest, NoRepositoriesListedIsReady) {
  Readiness readiness(std::make_shared<platform::settings::Settings>(), 5s, 1s);
  EXPECT_TRUE(wait_for(readiness, true).ready);
}

}  // namespace
}  // namespace host::web
