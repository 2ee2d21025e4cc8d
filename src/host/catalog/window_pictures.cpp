/*
 * Draws a window in stages: a headless host opens the site and yields a dump, the dump becomes an
 * HTML page, and Chromium takes a screenshot of that page. The pages pass through a temporary
 * directory that belongs to the object, made before the browser starts and removed after it has
 * gone.
 */
#include "host/catalog/window_pictures.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "host/headless/headless_host.h"
#include "host/web/snapshot_page.h"

namespace host::catalog {

namespace fs = std::filesystem;

namespace {

fs::path make_private_directory() {
  // mkdtemp writes the chosen name over the six X characters, so it needs a writable string, and
  // pattern holds the real path afterwards. The directory is open to the current user alone.
  std::string pattern = (fs::temp_directory_path() / "lumara-pictures-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory");
  }
  return pattern;
}

}  // namespace

WindowPictures::WindowPictures(const lumara::host::ComponentLibrary& library,
                               platform::settings::Settings settings, fs::path web_root)
    : library_(library),
      settings_(std::move(settings)),
      web_root_(std::move(web_root)),
      pages_(make_private_directory()) {
  // The destructor does not run when a constructor throws, so the directory just made has to be
  // removed here.
  try {
    browser_ = std::make_unique<web::ChromiumSession>(settings_.web.chromium_path);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(pages_, ignored);
    throw;
  }
}

WindowPictures::~WindowPictures() {
  // The browser goes first, while the directory its pages were loaded from still exists. The
  // error_code overload then keeps a failed removal from throwing out of the destructor.
  browser_.reset();
  std::error_code ignored;
  fs::remove_all(pages_, ignored);
}

WindowPicture WindowPictures::draw(const headless::HeadlessSiteOptions& site, double scale) {
  WindowPicture picture;
  {
    // The host lives for this block alone. The dump is all the later steps need, so the host is
    // gone before the browser begins.
    headless::HeadlessHost host(library_, site, settings_);
    host.show();
    picture.dump = host.dump();
  }
  fs::path page = pages_ / ("window-" + std::to_string(next_page_++) + ".html");
  {
    // The block ends before the screenshot so that the file is flushed and closed when the browser
    // opens it.
    std::ofstream file(page, std::ios::binary | std::ios::trunc);
    file << web::snapshot_html(picture.dump, web_root_, site.twips_per_pixel);
    if (!file) {
      throw std::runtime_error("cannot write " + page.string());
    }
  }
  web::PixelSize size = web::snapshot_client_size(picture.dump, site.twips_per_pixel);
  try {
    picture.png = browser_->screenshot({page, size.width, size.height, scale});
  } catch (...) {
    std::error_code ignored;
    // Uses the overload that does not throw, so a failed removal cannot replace the screenshot's
    // own exception.
    fs::remove(page, ignored);
    throw;
  }
  std::error_code ignored;
  fs::remove(page, ignored);
  return picture;
}

}  // namespace host::catalog
