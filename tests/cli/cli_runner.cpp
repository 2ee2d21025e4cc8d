/*
 * Runs the built program as a child process for tests and gives them a scratch directory for its
 * inputs. The vector overload of run_lumara wraps its arguments in a CliRun and passes it to the
 * other overload, which puts the program's path first and turns a timeout into a test failure.
 * TempDir ties its directory to its own lifetime, so a path returned by write is valid only while
 * the object lives.
 */
#include "cli_runner.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace lumara::testing {

nlohmann::json CliResult::json() const {
  // The false argument turns parse exceptions off: bad text yields a discarded value, and the
  // failure below can print both streams.
  nlohmann::json parsed = nlohmann::json::parse(out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << "not JSON on stdout:\n" << out << "\nstderr:\n" << err;
  return parsed;
}

CliResult run_lumara(const CliRun& run) {
  ChildRun child;
  child.argv.push_back(LUMARA_CLI_PATH);
  child.argv.insert(child.argv.end(), run.args.begin(), run.args.end());
  child.env = run.env;
  child.working_directory = run.working_directory;
  ChildResult result = run_child(child);
  if (result.timed_out) {
    std::string command = "lumara";
    for (const std::string& arg : run.args) {
      command += " " + arg;
    }
    ADD_FAILURE() << command << " did not end within " << child.limit.count() << " s";
  }
  return CliResult{result.exit_code, std::move(result.out), std::move(result.err)};
}

CliResult run_lumara(std::vector<std::string> args) {
  return run_lumara(CliRun{std::move(args), {}, {}});
}

TempDir::TempDir() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("lumara-cli-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& text) const {
  std::filesystem::path file = path_ / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    throw std::runtime_error("cannot write " + file.string());
  }
  return file;
}

}  // namespace lumara::testing
