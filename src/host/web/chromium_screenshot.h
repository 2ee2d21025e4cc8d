#pragma once
// Takes a screenshot of a local HTML file with headless Chromium.

#include <chrono>
#include <filesystem>
#include <string>

namespace host::web {

struct ScreenshotRequest {
  std::string chromium;  // a path, or a name looked up on PATH ("chromium")
  std::filesystem::path html;
  std::filesystem::path png;
  int width = 800;
  int height = 600;
  std::chrono::seconds timeout{60};
};

// Runs Chromium in a fresh profile (a new temporary directory, removed afterwards), without
// a shell. Throws std::runtime_error when it cannot start, fails, overruns or writes no image.
void take_screenshot(const ScreenshotRequest& request);

}  // namespace host::web
