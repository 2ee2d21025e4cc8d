#pragma once
// A progress line on standard error for long runs over a repository: a bar, the counts and the
// window being drawn. It shows only when standard error is a terminal and no CI variable is
// set, so logs and CI output stay quiet.

#include <mutex>
#include <string>

namespace lumara::cli {

class TerminalProgress {
 public:
  explicit TerminalProgress(size_t total);
  ~TerminalProgress();  // clears the line
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // A window is being drawn now; `name` is any text (escaped here).
  void begin(const std::string& name);
  // One more window is done.
  void advance(bool failed);
  bool shown() const { return shown_; }

 private:
  void draw();

  std::mutex mutex_;
  size_t total_, done_ = 0, failed_ = 0;
  std::string current_;
  bool shown_;
};

// Whether a progress line belongs on standard error now.
bool progress_wanted();

}  // namespace lumara::cli
