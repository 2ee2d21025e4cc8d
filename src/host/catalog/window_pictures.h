#pragma once
// Pictures of stored windows: each window drawn by a fresh headless document, then drawn again
// by the browser client's own code in the one headless Chromium of this object and
// photographed. Safe to use from several threads at once (each gets a tab of its own).

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/component/component_library.h"
#include "host/headless/headless_site.h"
#include "host/web/chromium_session.h"

namespace host::catalog {

// clang-tidy follows the implicit moves and destructor into nlohmann::json's, whose freeing of a
// nested value it takes for throwing; moving or destroying a picture throws nothing.
struct WindowPicture {  // NOLINT(bugprone-exception-escape)
  nlohmann::json dump;  // what the headless document drew, as `lumara render` prints it
  std::string png;      // the image's bytes
};

class WindowPictures {
 public:
  // Starts the browser; throws std::runtime_error when it cannot.
  WindowPictures(const lumara::host::ComponentLibrary& library,
                 platform::settings::Settings settings, std::filesystem::path web_root);
  ~WindowPictures();
  WindowPictures(const WindowPictures&) = delete;
  WindowPictures& operator=(const WindowPictures&) = delete;

  // The window at the site's address; `scale` shrinks the image (1: the client area's size).
  WindowPicture draw(const headless::HeadlessSiteOptions& site, double scale = 1.0);

 private:
  const lumara::host::ComponentLibrary& library_;
  platform::settings::Settings settings_;
  std::filesystem::path web_root_;
  std::filesystem::path pages_;  // a private temporary folder for the snapshot pages
  std::atomic<unsigned> next_page_{0};
  std::unique_ptr<web::ChromiumSession> browser_;
};

}  // namespace host::catalog
