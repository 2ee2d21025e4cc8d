/*
 * Keeps a one-line progress bar on stderr, redrawn in place. Whether it shows is settled once, at
 * construction: stderr must be a terminal and CI unset or empty. begin sets the name and advance
 * the counts, both under one mutex, so threads can report side by side; the destructor wipes the
 * line.
 */
#include "cli/terminal_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "cli/check_report.h"

namespace lumara::cli {

namespace {
constexpr size_t kBarWidth = 30;
constexpr size_t kNameWidth = 40;
}  // namespace

bool progress_wanted() {
  const char* ci = std::getenv("CI");
  return isatty(STDERR_FILENO) == 1 && (ci == nullptr || *ci == '\0');
}

TerminalProgress::TerminalProgress(size_t total) : total_(total), shown_(progress_wanted()) {}

TerminalProgress::~TerminalProgress() {
  if (!shown_) {
    return;
  }
  std::fputs("\r\x1b[2K", stderr);
  std::fflush(stderr);
}

void TerminalProgress::begin(const std::string& name) {
  if (!shown_) {
    return;
  }
  std::lock_guard lock(mutex_);
  current_ = shortened(printable_text(name), kNameWidth);
  draw();
}

void TerminalProgress::advance(bool failed) {
  std::lock_guard lock(mutex_);
  ++done_;
  if (failed) {
    ++failed_;
  }
  if (shown_) {
    draw();
  }
}

void TerminalProgress::draw() {
  // 5 of 20 fills 7 of 30 cells. A total of zero shows a full bar and avoids the division, and min
  // keeps the subtraction below from wrapping.
  size_t filled = total_ == 0 ? kBarWidth : std::min(kBarWidth, done_ * kBarWidth / total_);
  std::string line =
      fmt::format("\r\x1b[2K[{}{}] {}/{} failed {}  {}", std::string(filled, '#'),
                  std::string(kBarWidth - filled, '.'), done_, total_, failed_, current_);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace lumara::cli
