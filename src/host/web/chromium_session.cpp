/*
 * Keeps one headless Chromium running and takes screenshots through it over the DevTools pipe,
 * with NUL-terminated JSON messages in both directions. A calling thread sends a command with
 * call() and sleeps until the reader thread has filed the answer under its id; page events are
 * queued by session for wait_event. Each calling thread gets its own tab, so several can draw at
 * once. mutex_ guards answers, events, tabs and the closed flag, while write_mutex_ keeps whole
 * messages together on the pipe. The reader must run before the first call, and stop() ends the
 * browser before it joins the reader.
 */
#include "host/web/chromium_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/beast/core/detail/base64.hpp>
#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace host::web {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Chromium fixes these two descriptor numbers for --remote-debugging-pipe, so they cannot be
// chosen freely.
constexpr int kBrowserReadsFd = 3;   // the DevTools pipe: commands to the browser
constexpr int kBrowserWritesFd = 4;  // answers and events from the browser

fs::path make_profile_directory() {
  std::string pattern = (fs::temp_directory_path() / "lumara-chromium-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory");
  }
  return pattern;
}

// Decoding stops at the first character that is not base64, so reading less than the unpadded
// length means damage. For "TWE=" the length without padding is 3, 3 characters are read and 2
// bytes written; the buffer, sized for 3, is cut to 2. Empty text is an error too, as no image is
// empty.
std::string decode_base64(const std::string& text) {
  namespace b64 = boost::beast::detail::base64;
  std::string out(b64::decoded_size(text.size()), '\0');
  size_t length = text.size();
  while (length > 0 && text[length - 1] == '=') {
    --length;  // the padding is not counted as read
  }
  auto [written, read] = b64::decode(out.data(), text.data(), text.size());
  if (text.empty() || read < length) {
    throw std::runtime_error("Chromium sent a damaged image");
  }
  out.resize(written);
  return out;
}

// A pipe may take only part of the bytes, so it loops until all are written and retries when a
// signal interrupts. Callers hold write_mutex_, or the parts of two messages could mix.
void write_all(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      throw std::runtime_error("Chromium stopped listening");
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
}

// Resolves once the snapshot page says it has drawn. No animation frame is awaited: tabs other
// than the front one get none, and taking the screenshot paints the page anyway.
constexpr const char* kDrawn = R"(new Promise((resolve) => {
  if (document.documentElement.dataset.drawn === "true") return resolve(true);
  const seen = new MutationObserver(() => {
    if (document.documentElement.dataset.drawn === "true") { seen.disconnect(); resolve(true); }
  });
  seen.observe(document.documentElement, { attributes: true });
}))";

}  // namespace

ChromiumSession::ChromiumSession(const std::string& chromium, std::chrono::seconds timeout)
    : timeout_(timeout), profile_(make_profile_directory()) {
  int commands[2], answers[2];
  // Close-on-exec keeps the session's own pipe ends from being inherited by the browser and by
  // other programs this process starts.
  if (pipe2(commands, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  if (pipe2(answers, O_CLOEXEC) != 0) {
    ::close(commands[0]);
    ::close(commands[1]);
    throw std::runtime_error("cannot make a pipe");
  }
  std::vector<std::string> args = {
      chromium.empty() ? "chromium" : chromium,
      "--headless",
      "--remote-debugging-pipe",
      "--disable-gpu",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-extensions",
      "--hide-scrollbars",
      "--mute-audio",
      // Every tab draws at full speed, not only the one in front.
      "--disable-renderer-backgrounding",
      "--disable-background-timer-throttling",
      "--disable-backgrounding-occluded-windows",
      "--user-data-dir=" + profile_.string(),
  };
  if (geteuid() == 0) {
    args.push_back("--no-sandbox");  // Chromium refuses root otherwise
  }
  args.push_back("about:blank");
  // Points into the strings of args, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Puts the browser's ends of the two pipes on the numbers it expects. The parent closes its
  // copies after the spawn; while it held the writing end of the answers, the reader would see no
  // end of file when the browser exits.
  posix_spawn_file_actions_adddup2(&actions, commands[0], kBrowserReadsFd);
  posix_spawn_file_actions_adddup2(&actions, answers[1], kBrowserWritesFd);
  int spawned = posix_spawnp(&child_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(commands[0]);
  ::close(answers[1]);
  to_browser_ = commands[1];
  from_browser_ = answers[0];
  if (spawned != 0) {
    // On failure the pid is not to be relied on, and -1 makes stop() skip the wait and the kill.
    // stop() is called by hand here because the destructor does not run for an object whose
    // constructor throws.
    child_ = -1;
    stop();
    throw std::runtime_error("cannot start " + args[0]);
  }
  // Has to start before the first call, which waits for an answer that only this thread can
  // deliver.
  reader_ = std::thread([this] { read_messages(); });
  try {
    // Proves that the browser speaks the protocol: a program that starts but does not answer fails
    // here, after the timeout, and not at the first screenshot.
    call("Browser.getVersion", json::object());
  } catch (...) {
    stop();
    throw;
  }
}

ChromiumSession::~ChromiumSession() {
  stop();
}

// Asks the browser to close, waits for its exit, then joins the reader and removes the profile.
// Each handle is reset once released, so a second call finds nothing left to close or wait for.
void ChromiumSession::stop() {
  if (to_browser_ >= 0 && child_ > 0) {
    try {
      std::lock_guard lock(write_mutex_);
      // Nobody waits for the answer to this command; the exit of the process is what counts.
      write_all(to_browser_, json{{"id", 0}, {"method", "Browser.close"}}.dump() + '\0');
    } catch (const std::exception&) {
      // Already gone: it is killed below if it is still there.
    }
  }
  if (to_browser_ >= 0) {
    ::close(to_browser_);
  }
  to_browser_ = -1;
  if (child_ > 0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    std::chrono::milliseconds pause{5};
    // Gives the browser five seconds to leave by itself, then kills and reaps it. The pause
    // doubles from 5 ms up to 100 ms.
    while (waitpid(child_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child_, SIGKILL);
        waitpid(child_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(pause);  // a child's exit has no condition to wait on
      pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
    child_ = -1;
  }
  // The reader looks at this flag at least about every 100 ms, the length of its poll. Its
  // descriptor is closed only after the join, since the number could otherwise be reused while it
  // is still polled.
  stopping_ = true;
  if (reader_.joinable()) {
    reader_.join();
  }
  if (from_browser_ >= 0) {
    ::close(from_browser_);
  }
  from_browser_ = -1;
  std::error_code ignored;
  // Comes after the browser has ended, as a running one would still write into its profile.
  fs::remove_all(profile_, ignored);
}

// Runs on the reader thread until the pipe ends, fails or stop() sets the flag. Whatever ends it,
// closed_ is set last and all waiters are woken, so no call sleeps on for an answer that cannot
// come.
void ChromiumSession::read_messages() {
  // Holds bytes not yet ended by a NUL, as one read may bring half a message or several.
  std::string pending;
  char buffer[65536];
  while (!stopping_) {
    // Polled with a short wait, so that the reader ends even if some helper process of the
    // browser kept the pipe open.
    pollfd ready{from_browser_, POLLIN, 0};
    int polled = ::poll(&ready, 1, 100);
    if (polled == 0 || (polled < 0 && errno == EINTR)) {
      continue;
    }
    if (polled < 0) {
      break;
    }
    ssize_t n = ::read(from_browser_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    pending.append(buffer, static_cast<size_t>(n));
    size_t start = 0;
    // Takes out each complete message and keeps the rest: from "A\0B\0C" it handles A and B, start
    // ends at 4, and "C" waits for the next read.
    for (size_t end = pending.find('\0'); end != std::string::npos;
         end = pending.find('\0', start)) {
      // The false argument turns a parse error into a discarded value instead of an exception,
      // which would end the program if it left this thread.
      json message =
          json::parse(pending.begin() + static_cast<std::ptrdiff_t>(start),
                      pending.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
      start = end + 1;
      if (message.is_discarded()) {
        continue;
      }
      std::lock_guard lock(mutex_);
      // A message with an id answers a command; one with only a method is an event. The id is read
      // out first because the message is then moved.
      if (message.contains("id") && message["id"].is_number_integer()) {
        int id = message["id"].get<int>();
        answers_[id] = std::move(message);
      } else if (message.contains("method") && message["method"].is_string()) {
        // Events that belong to no tab carry no sessionId and are queued under the empty string.
        events_[message.value("sessionId", "")].push_back(message["method"].get<std::string>());
      }
      // Wakes all waiters, since each waits for a different id or event and only its own predicate
      // can tell whose message came.
      changed_.notify_all();
    }
    pending.erase(0, start);
  }
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

// Sends one command and blocks for its answer, for at most timeout_. Throws when the browser has
// gone, stays silent or reports an error; an empty session addresses the browser itself and not a
// tab.
json ChromiumSession::call(const std::string& method, json params, const std::string& session) {
  int id = 0;
  {
    std::lock_guard lock(mutex_);
    if (closed_) {
      throw std::runtime_error("Chromium has gone");
    }
    // The lock is released before the write: if the pipe is full, the reader must still be able to
    // file answers, or both sides could block.
    id = next_id_++;
  }
  json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
  if (!session.empty()) {
    message["sessionId"] = session;
  }
  {
    std::lock_guard lock(write_mutex_);
    write_all(to_browser_, message.dump() + '\0');
  }
  std::unique_lock lock(mutex_);
  // The predicate is tested before sleeping, so an answer that arrived between the write and this
  // lock is not missed.
  bool answered =
      changed_.wait_for(lock, timeout_, [&] { return closed_ || answers_.contains(id); });
  if (!answered) {
    throw std::runtime_error("Chromium did not answer " + method + " in time");
  }
  // Looked up even when closed_ is set, so an answer that came just before the browser ended is
  // still returned.
  auto it = answers_.find(id);
  if (it == answers_.end()) {
    throw std::runtime_error("Chromium has gone");
  }
  json answer = std::move(it->second);
  answers_.erase(it);
  if (answer.contains("error")) {
    throw std::runtime_error("Chromium refused " + method + ": " +
                             answer["error"].value("message", std::string("no reason given")));
  }
  return answer.value("result", json::object());
}

// Waits until the session's queue holds the event. A closed browser also counts as failure and
// throws the same error.
void ChromiumSession::wait_event(const std::string& session, const std::string& method,
                                 std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  auto seen = [&] {
    std::vector<std::string>& list = events_[session];
    auto it = std::find(list.begin(), list.end(), method);
    if (it == list.end()) {
      return false;
    }
    // Drops the event and everything queued before it: when the second of three events matches,
    // only the third stays for later waits.
    list.erase(list.begin(), it + 1);
    return true;
  };
  if (!changed_.wait_until(lock, deadline, [&] { return closed_ || seen(); }) || closed_) {
    throw std::runtime_error("the page did not load in time");
  }
}

// Finds or opens the tab of the calling thread. The lock is not held while the tab is made,
// because call() takes it too; no other thread can add the same key meanwhile, as each adds only
// its own id.
const std::string& ChromiumSession::tab_for_this_thread() {
  {
    std::lock_guard lock(mutex_);
    if (auto it = tabs_.find(std::this_thread::get_id()); it != tabs_.end()) {
      return it->second;
    }
  }
  std::string target = call("Target.createTarget", {{"url", "about:blank"}})["targetId"];
  // With "flatten" the tab's messages travel on the same pipe, told apart by sessionId.
  std::string session =
      call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}})["sessionId"];
  // Without this the tab sends no Page events, and the wait for loading would run into its
  // deadline.
  call("Page.enable", json::object(), session);
  std::lock_guard lock(mutex_);
  return tabs_[std::this_thread::get_id()] = session;
}

std::string ChromiumSession::screenshot(const PageShot& shot) {
  // Bounds the wait for the load event; every call() here has its own full timeout besides.
  auto deadline = std::chrono::steady_clock::now() + timeout_;
  const std::string& session = tab_for_this_thread();
  call(
      "Emulation.setDeviceMetricsOverride",
      {{"width", shot.width}, {"height", shot.height}, {"deviceScaleFactor", 1}, {"mobile", false}},
      session);
  {
    std::lock_guard lock(mutex_);
    // A load event left from this tab's previous page would end the wait too early. Clearing must
    // come before the navigation, whose event can arrive before its answer is handled.
    events_[session].clear();
  }
  json navigated =
      call("Page.navigate", {{"url", "file://" + fs::absolute(shot.html).string()}}, session);
  // A failed navigation is a normal answer with an errorText field, so call() does not throw for
  // it.
  if (navigated.contains("errorText")) {
    throw std::runtime_error("Chromium could not open the page: " +
                             navigated["errorText"].get<std::string>());
  }
  wait_event(session, "Page.loadEventFired", deadline);
  // Loading alone does not mean the page's script has finished, so the script is awaited until the
  // page marks itself as drawn.
  json drawn = call("Runtime.evaluate",
                    {{"expression", kDrawn},
                     {"awaitPromise", true},
                     {"returnByValue", true},
                     {"timeout", std::chrono::milliseconds(timeout_).count()}},
                    session);
  if (drawn.contains("exceptionDetails") || !drawn["result"].value("value", false)) {
    throw std::runtime_error("the page did not draw");
  }
  // The clip scale sets the size of the image without changing the layout: a page of 800 by 600 at
  // scale 0.5 gives 400 by 300 pixels.
  json image = call("Page.captureScreenshot",
                    {{"format", "png"},
                     {"clip",
                      {{"x", 0},
                       {"y", 0},
                       {"width", shot.width},
                       {"height", shot.height},
                       {"scale", shot.scale}}}},
                    session);
  // An answer without data becomes an empty string, which decode_base64 turns into an error.
  return decode_base64(image.value("data", std::string()));
}

}  // namespace host::web
