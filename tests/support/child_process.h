#pragma once
// Runs a program to its end with a time limit, capturing its output and its peak memory.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumara::testing {

struct ChildResult {
  int exit_code = -1;  // -1: killed at the time limit or by a signal
  bool timed_out = false;
  std::string out;
  std::string err;
  long peak_rss_kib = 0;  // the child's maximum resident set size
};

struct ChildRun {
  std::vector<std::string> argv;  // argv[0] is the program's path
  // Variables to set (a value) or remove (nullopt) on top of this process's environment.
  std::map<std::string, std::optional<std::string>> env;
  std::filesystem::path working_directory;  // empty: this process's
  // Generous for a sanitizer build on a busy two-core machine, and below the 300 s a test may
  // take in all, so that the test itself reports the run that did not end.
  std::chrono::seconds limit{240};
};

// Runs the program and waits for it; throws std::runtime_error when it cannot be started.
ChildResult run_child(const ChildRun& run);

// `lumara ARGS...` from this build.
ChildResult run_lumara_cli(std::vector<std::string> args, std::chrono::seconds limit = {},
                           std::map<std::string, std::optional<std::string>> env = {});

}  // namespace lumara::testing
