/*
 * Forks a child that switches core dumps off and then asks the kernel whether this took effect,
 * reporting the outcome through its exit code.
 */
#include "host/web/core_dumps.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host::web {
namespace {

// In a child process, so this test process keeps its own settings.
TEST(CoreDumpsTest, AreOffAndTheProcessIsNotDumpable) {
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    try {
      disable_core_dumps();
    } catch (...) {
      _exit(10);
    }
    rlimit limit{};
    // The hard limit must be zero as well, or the process could raise its soft limit again.
    if (getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_cur != 0 || limit.rlim_max != 0) {
      _exit(11);
    }
    if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) {
      _exit(13);
    }
    // _exit ends the child without running the exit handlers and stream flushes it inherited from
    // the test process.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: refused, 11: core limit, 13: still dumpable";
}

}  // namespace
}  // namespace host::web
