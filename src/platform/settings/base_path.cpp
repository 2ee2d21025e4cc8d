/*
 * Brings a path prefix into one form, with a slash at both ends, and accepts it only if each
 * segment passes the character check.
 */
#include "platform/settings/base_path.h"

namespace platform::settings {

namespace {

bool segment_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::optional<std::string> normalized_base_path(std::string_view text) {
  if (text.empty() || text == "/") {
    return "/";
  }
  if (text.front() != '/') {
    return std::nullopt;
  }
  std::string out(text);
  if (out.back() != '/') {
    out += '/';
  }
  // Each segment between slashes: not empty, not "." or "..", only plain characters.
  size_t start = 1;
  // The slash added above guarantees that find succeeds for each segment. "/a//b" becomes "/a//b/"
  // and fails at the empty segment between its two slashes.
  while (start < out.size()) {
    size_t slash = out.find('/', start);
    std::string_view segment(out.data() + start, slash - start);
    if (segment.empty() || segment == "." || segment == "..") {
      return std::nullopt;
    }
    for (char c : segment) {
      if (!segment_character(c)) {
        return std::nullopt;
      }
    }
    start = slash + 1;
  }
  return out;
}

}  // namespace platform::settings
