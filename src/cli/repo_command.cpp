// `lumara repo init-demo --out FILE`: creates the SQLite demo repository from the schema and the
// demo rows, with the sqlite3 tool. The file appears only when both applied cleanly.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "cli/commands.h"
#include "cli/install_layout.h"

extern char** environ;

namespace lumara::cli {

namespace {

std::string read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `sqlite3 -bail DATABASE` with the script on its standard input; no shell is involved.
void run_sqlite3_script(const std::filesystem::path& database, const std::string& script) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    throw std::runtime_error("cannot create a pipe for sqlite3");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads the script from the pipe as its standard input. It must not keep the write
  // end, or it would never see the end of that input.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  std::string database_arg = database.string();
  char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>("-bail"), database_arg.data(),
                  nullptr};
  pid_t child = 0;
  // Looks sqlite3 up in PATH and returns the error number instead of setting errno.
  int spawn_error = posix_spawnp(&child, "sqlite3", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy of the read end closed, a write fails once the tool has gone, instead
  // of blocking on a full pipe.
  close(pipe_ends[0]);
  if (spawn_error != 0) {
    close(pipe_ends[1]);
    throw std::runtime_error("cannot run sqlite3 (scripts/setup.sh installs it)");
  }
  auto previous = std::signal(SIGPIPE, SIG_IGN);  // a tool that stops early must not kill us
  const char* data = script.data();
  size_t left = script.size();
  while (left > 0) {
    // A write may take only part of the data, so the loop moves on by what was accepted.
    ssize_t written = write(pipe_ends[1], data, left);
    if (written <= 0) {
      break;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  // Has to come before waitpid: sqlite3 reads until the end of its input, and each side would
  // otherwise wait for the other.
  close(pipe_ends[1]);
  std::signal(SIGPIPE, previous);
  int status = 0;
  waitpid(child, &status, 0);
  // Unsent data counts as a failure even when the tool exits with 0.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || left > 0) {
    throw std::runtime_error("sqlite3 could not apply the demo repository script");
  }
}

void create_demo_repository(const std::filesystem::path& out, const InstallLayout& layout) {
  std::string script = read_whole_file(layout.schema() / "sqlite.sql") + "\n" +
                       read_whole_file(layout.demo() / "demo_repository.sql");
  std::filesystem::path target = std::filesystem::absolute(out);
  // The folder is made as well: a fresh checkout has no build/demo until something makes it.
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::path partial = target;
  partial += ".partial";
  std::filesystem::remove(partial);
  try {
    run_sqlite3_script(partial, script);
    std::filesystem::rename(partial, target);
  } catch (...) {
    std::filesystem::remove(partial);
    throw;
  }
}

}  // namespace

void add_repo_command(CLI::App& app, Context& context) {
  CLI::App* repo = app.add_subcommand("repo", "Form repository tools");
  repo->require_subcommand(1);
  CLI::App* init_demo = repo->add_subcommand("init-demo", "Create the SQLite demo repository");
  auto out = std::make_shared<std::string>();
  init_demo->add_option("--out", *out, "The database file to create (replaced if present)")
      ->required();
  init_demo->callback([out, &context] {
    try {
      create_demo_repository(*out, install_layout(context.binary_dir));
      std::cout << std::filesystem::absolute(*out).string() << '\n';
      context.exit_code = kExitOk;
    } catch (const std::exception& error) {
      std::cerr << "lumara repo init-demo: " << error.what() << '\n';
      context.exit_code = 1;
    }
  });
}

}  // namespace lumara::cli
