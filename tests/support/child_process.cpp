/*
 * Runs a program with a time limit and collects its output, exit code and peak memory. run_child
 * connects the child's output to two pipes, drain reads both until they close or time runs out,
 * and only then is the child waited for, so a child that writes more than a pipe holds does not
 * block.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/child_environment.h"

namespace lumara::testing {
namespace {

// Reads both pipes until they close or the deadline passes; true when the deadline passed.
bool drain(int out_fd, int err_fd, ChildResult& result,
           std::chrono::steady_clock::time_point deadline) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    // Worked out anew in each round, so the limit covers the whole run and not each wait; less
    // than one millisecond left counts as passed.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return true;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) {
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        continue;
      }
      char buffer[65536];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  return false;
}

}  // namespace

ChildResult run_child(const ChildRun& run) {
  std::vector<std::string> argv_texts = run.argv;
  std::vector<std::string> env_texts = child_environment(run.env);
  std::vector<char*> argv = pointers(argv_texts);
  std::vector<char*> envp = pointers(env_texts);

  int out_pipe[2], err_pipe[2];
  // O_CLOEXEC keeps the pipe's own descriptors out of the child; the copies made by dup2 do not
  // inherit the flag and stay open.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!run.working_directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, run.working_directory.c_str());
  }
  pid_t child = 0;
  int spawn_error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write ends, or the reads would never see the end of the output.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawn_error != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    throw std::runtime_error("cannot run " + run.argv.at(0));
  }

  ChildResult result;
  result.timed_out =
      drain(out_pipe[0], err_pipe[0], result, std::chrono::steady_clock::now() + run.limit);
  // The kill comes before wait4, which would otherwise block until the child ended by itself.
  if (result.timed_out) {
    kill(child, SIGKILL);
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.peak_rss_kib = usage.ru_maxrss;
  // After a timeout or a death by signal, exit_code keeps its initial value.
  if (!result.timed_out && WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  }
  return result;
}

ChildResult run_lumara_cli(std::vector<std::string> args, std::chrono::seconds limit,
                           std::map<std::string, std::optional<std::string>> env) {
  ChildRun run;
  run.argv.push_back(LUMARA_CLI_PATH);
  run.argv.insert(run.argv.end(), args.begin(), args.end());
  run.env = std::move(env);
  // A limit of zero or less leaves the default of ChildRun in place.
  if (limit.count() > 0) {
    run.limit = limit;
  }
  return run_child(run);
}

}  // namespace lumara::testing
