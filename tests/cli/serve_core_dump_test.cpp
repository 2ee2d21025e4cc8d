// The running web host can write no core: it holds the passwords of the pages it serves.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "cli_runner.h"

namespace lumara::testing {
namespace {

// `lumara serve` in the background until it prints its listening line; stopped with the test.
class RunningServer {
 public:
  explicit RunningServer(const std::filesystem::path& settings) {
    int out[2];
    if (pipe(out) != 0) {
      throw std::runtime_error("pipe failed");
    }
    pid_ = fork();
    if (pid_ == 0) {
      // Started with core dumps allowed, as a shell with "ulimit -c unlimited" would.
      rlimit allowed{RLIM_INFINITY, RLIM_INFINITY};
      getrlimit(RLIMIT_CORE, &allowed);
      allowed.rlim_cur = allowed.rlim_max;
      setrlimit(RLIMIT_CORE, &allowed);
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(LUMARA_CLI_PATH, LUMARA_CLI_PATH, "serve", "--settings", settings.c_str(), "--listen",
            "127.0.0.1:0", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~RunningServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) {
      close(out_);
    }
  }
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  // Waits for "listening on" on standard output; false when it ends or 30 s pass first.
  bool wait_until_listening() {
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen.find("listening on") == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        return false;
      }
      char buffer[256];
      ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) {
        return false;
      }
      seen.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST(ServeCoreDumpTest, TheServerRunsWithACoreSizeLimitOfZero) {
  TempDir dir;
  std::filesystem::path settings = dir.write("lumara.toml", "[web]\nlisten = \"127.0.0.1:0\"\n");
  RunningServer server(settings);
  ASSERT_TRUE(server.wait_until_listening());
  std::ifstream limits("/proc/" + std::to_string(server.pid()) + "/limits");
  std::string line;
  std::string core;
  while (std::getline(limits, line)) {
    if (line.rfind("Max core file size", 0) == 0) {
      core = line;
    }
  }
  std::istringstream fields(core.substr(std::string("Max core file size").size()));
  std::string soft, hard;
  fields >> soft >> hard;
  EXPECT_EQ(soft, "0") << core;
  EXPECT_EQ(hard, "0") << core;
}

}  // namespace
}  // namespace lumara::testing
