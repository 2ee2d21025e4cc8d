/*
 * Derives the installation's folders from the place of the running binary.
 */
#include "cli/install_layout.h"

namespace lumara::cli {

namespace fs = std::filesystem;

InstallLayout install_layout(const fs::path& binary_dir) {
  // Worked out on the text alone, without following links: /opt/app/bin gives /opt/app/.
  fs::path prefix = (binary_dir / "..").lexically_normal();
  InstallLayout layout;
  layout.share = prefix / "share" / "lumara";
  std::error_code error;
  // The first file that exists wins, so the installed place goes before the build tree's.
  for (const fs::path& candidate :
       {prefix / "lib" / "lumara" / "liblumara.so", prefix / "lib" / "liblumara.so"}) {
    if (fs::exists(candidate, error)) {
      layout.component = candidate;
      break;
    }
  }
  return layout;
}

fs::path running_binary_dir(const char* argv0) {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    self = fs::absolute(argv0);
  }
  return self.parent_path();
}

fs::path web_client_root(const platform::settings::Settings& settings) {
  if (!settings.web.root.empty()) {
    return settings.web.root;
  }
  // The name passed here matters only if /proc/self/exe cannot be read.
  return install_layout(running_binary_dir("lumara")).web();
}

}  // namespace lumara::cli
