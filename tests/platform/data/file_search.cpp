/*
 * Walks each root folder and reads its regular files in blocks, listing the paths of those that
 * hold the text. A file found under two overlapping roots is listed twice.
 */
#include "file_search.h"

#include <filesystem>
#include <fstream>

namespace platform::data::testing {

namespace {

bool file_contains(const std::filesystem::path& path, const std::string& needle) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  // Reads in blocks that overlap by the needle's length, so a match across blocks is found.
  std::string window;
  std::vector<char> block(1 << 20);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last read comes up short and ends the loop, but its gcount bytes are still appended and
    // searched.
    window.append(block.data(), static_cast<size_t>(in.gcount()));
    if (window.find(needle) != std::string::npos) {
      return true;
    }
    if (window.size() > needle.size()) {
      // Keeps just the tail, so the window never grows beyond one block plus the needle.
      window.erase(0, window.size() - needle.size());
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> files_containing(const std::vector<std::string>& roots,
                                          const std::string& needle) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  for (const std::string& root : roots) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code type_error;
      // is_regular_file follows links, so a link to a file passes it and needs the second test.
      if (!it->is_regular_file(type_error) || it->is_symlink(type_error)) {
        continue;
      }
      if (file_contains(it->path(), needle)) {
        found.push_back(it->path().string());
      }
    }
  }
  return found;
}

}  // namespace platform::data::testing
