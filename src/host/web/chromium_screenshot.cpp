/*
 * Draws one HTML file to a PNG by running a headless Chromium process to its end. take_screenshot
 * creates a throwaway profile, builds the argument list, spawns the browser with its output
 * discarded and hands the child to wait_bounded, which reaps it or kills it at the deadline.
 * Success needs both a zero exit status and a non-empty image file.
 */
#include "host/web/chromium_screenshot.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace host::web {

namespace fs = std::filesystem;

namespace {

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    // mkdtemp overwrites the six X characters in place, so it needs this writable string, which
    // then holds the real path.
    std::string pattern = (fs::temp_directory_path() / "lumara-chromium-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary directory");
    }
    path_ = pattern;
  }
  // Uses the error_code overload because an exception leaving a destructor would end the program;
  // a directory that cannot be removed is left behind.
  ~TemporaryDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Waits for the child; kills it when the time runs out. Returns its wait status.
int wait_bounded(pid_t child, std::chrono::seconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  std::chrono::milliseconds pause{10};
  while (true) {
    // With WNOHANG the call returns 0 while the child still runs, its pid once it has ended, and a
    // negative value on failure.
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      return status;
    }
    if (done < 0) {
      throw std::runtime_error("lost the Chromium process");
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // SIGKILL cannot be caught, so this blocking wait ends soon; without it the child would stay
      // as a zombie.
      waitpid(child, &status, 0);
      throw std::runtime_error("Chromium took longer than " + std::to_string(timeout.count()) +
                               " s");
    }
    std::this_thread::sleep_for(pause);  // polling a child has no condition to wait on
    // The pause doubles up to a cap: 10, 20, 40, 80, 160, then 200 ms. A quick run is noticed
    // early and a long one costs few wakeups.
    pause = std::min(pause * 2, std::chrono::milliseconds(200));
  }
}

}  // namespace

void take_screenshot(const ScreenshotRequest& request) {
  // Declared first so that it outlives the browser: the profile is removed when the function
  // returns or throws.
  TemporaryDirectory profile;
  fs::path png = fs::absolute(request.png);
  std::error_code ignored;
  // An image left from an earlier run would otherwise pass the check at the end.
  fs::remove(png, ignored);
  std::vector<std::string> args = {
      request.chromium.empty() ? "chromium" : request.chromium,
      "--headless",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--hide-scrollbars",
      "--user-data-dir=" + profile.path().string(),
      "--window-size=" + std::to_string(request.width) + "," + std::to_string(request.height),
      "--virtual-time-budget=5000",
      "--screenshot=" + png.string(),
  };
  if (geteuid() == 0) {
    args.push_back("--no-sandbox");  // Chromium refuses root otherwise
  }
  args.push_back("file://" + fs::absolute(request.html).string());

  // These pointers refer into the strings of args, so args must not change from here until the
  // spawn. The final nullptr ends the list, as exec requires.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    throw std::runtime_error("cannot start " + args[0]);
  }

  int status = wait_bounded(child, request.timeout);
  // A child ended by a signal has no exit status, so WIFEXITED is tested before the status is
  // read.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("Chromium failed to draw the screenshot");
  }
  if (!fs::is_regular_file(png, ignored) || fs::file_size(png, ignored) == 0) {
    throw std::runtime_error("Chromium wrote no screenshot");
  }
}

}  // namespace host::web
