/*
 * Maps a request target to a file below the web root, names its content type and reads it.
 * resolve_static_file() first checks the target as text, segment by segment, and touches the disk
 * only for what passes. It then resolves links in both the root and the file and compares the
 * results.
 */
#include "host/web/static_files.h"

#include <fstream>
#include <sstream>

namespace host::web {

namespace fs = std::filesystem;

namespace {

std::string_view path_part(std::string_view target) {
  size_t end = target.find_first_of("?#");
  return end == std::string_view::npos ? target : target.substr(0, end);
}

// The test of the first character refuses ".", ".." and hidden names alike; an empty segment comes
// from "//".
bool segment_allowed(std::string_view segment) {
  return !segment.empty() && segment.front() != '.';
}

// Compares whole path components, so "/srv/web2" is not inside "/srv/web", as a plain string
// prefix would have it. Both paths must already be canonical.
bool inside(const fs::path& root, const fs::path& file) {
  auto r = root.begin();
  auto f = file.begin();
  for (; r != root.end(); ++r, ++f) {
    if (f == file.end() || *r != *f) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<fs::path> resolve_static_file(const fs::path& root, std::string_view target) {
  std::string_view path = path_part(target);
  if (path.empty() || path.front() != '/') {
    return std::nullopt;
  }
  // The length 3 is given because the literal contains a NUL, where a string_view made without it
  // would end.
  if (path.find_first_of(std::string_view("\\%\0", 3)) != std::string_view::npos) {
    return std::nullopt;
  }
  fs::path relative;
  path.remove_prefix(1);
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    if (!segment_allowed(segment)) {
      return std::nullopt;
    }
    relative /= std::string(segment);
    if (slash == std::string_view::npos) {
      break;
    }
    path.remove_prefix(slash + 1);
    if (path.empty()) {
      return std::nullopt;  // a trailing slash names a directory
    }
  }
  // The target "/" leaves no segment, so a caller that wants a start page must name its file.
  if (relative.empty()) {
    return std::nullopt;
  }

  std::error_code error;
  fs::path canonical_root = fs::canonical(root, error);
  if (error) {
    return std::nullopt;
  }
  // canonical() also fails for a path that does not exist, so a missing file ends here as nullopt.
  fs::path file = fs::canonical(canonical_root / relative, error);
  if (error || !inside(canonical_root, file)) {
    return std::nullopt;
  }
  if (!fs::is_regular_file(file, error) || error) {
    return std::nullopt;
  }
  return file;
}

// The comparison is case-sensitive: ".JS" gets the fallback type.
std::string_view content_type_for(const fs::path& file) {
  std::string ext = file.extension().string();
  if (ext == ".html") {
    return "text/html; charset=utf-8";
  }
  if (ext == ".js" || ext == ".mjs") {
    return "text/javascript; charset=utf-8";
  }
  if (ext == ".css") {
    return "text/css; charset=utf-8";
  }
  if (ext == ".json") {
    return "application/json";
  }
  if (ext == ".svg") {
    return "image/svg+xml";
  }
  if (ext == ".png") {
    return "image/png";
  }
  if (ext == ".ico") {
    return "image/x-icon";
  }
  if (ext == ".txt") {
    return "text/plain; charset=utf-8";
  }
  return "application/octet-stream";
}

std::optional<std::string> read_whole_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  // Only the input stream is tested: inserting an empty file's buffer sets the fail bit on
  // content, yet an empty file is a valid result.
  if (in.bad()) {
    return std::nullopt;
  }
  return std::move(content).str();
}

}  // namespace host::web
