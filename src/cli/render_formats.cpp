// `lumara render --format html|png`: the dump drawn by the browser client's own code.

#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "cli/commands.h"
#include "cli/install_layout.h"
#include "host/web/chromium_screenshot.h"
#include "host/web/snapshot_page.h"

namespace lumara::cli {

namespace fs = std::filesystem;

namespace {

// Owns one file on disk: the constructor creates it under a unique name and the destructor deletes
// it, also when an exception unwinds.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& suffix) {
    std::string pattern =
        (fs::temp_directory_path() / ("lumara-snapshot-XXXXXX" + suffix)).string();
    // mkstemps replaces the six X in place, so the final name is in pattern only after this call.
    // It needs the suffix length to find them: 5 for ".html".
    int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
      throw std::runtime_error("cannot make a temporary file");
    }
    ::close(fd);
    path_ = pattern;
  }
  ~TemporaryFile() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

std::string render_html(const nlohmann::json& dump, const platform::settings::Settings& settings) {
  return host::web::snapshot_html(dump, web_client_root(settings));
}

void render_png(const nlohmann::json& dump, const std::string& out,
                const platform::settings::Settings& settings) {
  TemporaryFile html(".html");
  {
    // The inner block closes the stream, so the whole page is on disk before the browser opens it.
    std::ofstream file(html.path(), std::ios::binary);
    file << render_html(dump, settings);
    if (!file) {
      throw std::runtime_error("cannot write " + html.path().string());
    }
  }
  host::web::PixelSize size = host::web::snapshot_client_size(dump);
  host::web::take_screenshot({settings.web.chromium_path, html.path(), out, size.width, size.height,
                              std::chrono::seconds(60)});
}

}  // namespace lumara::cli
