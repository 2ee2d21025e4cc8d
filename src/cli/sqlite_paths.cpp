#include "cli/sqlite_paths.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace lumara::cli {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> split_on_semicolons(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t end = text.find(';', start);
    pieces.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

bool needs_anchoring(const std::string& path) {
  return !path.empty() && path.front() != '/' && path.front() != '{' && path != ":memory:" &&
         path.rfind("file:", 0) != 0;
}

}  // namespace

std::string anchor_sqlite_database(const std::string& odbc, const std::filesystem::path& folder) {
  if (lower(odbc).find("sqlite") == std::string::npos) return odbc;
  std::vector<std::string> pieces = split_on_semicolons(odbc);
  for (std::string& piece : pieces) {
    size_t equals = piece.find('=');
    if (equals == std::string::npos || lower(trimmed(piece.substr(0, equals))) != "database") {
      continue;
    }
    std::string path = trimmed(piece.substr(equals + 1));
    if (!needs_anchoring(path)) continue;
    std::string anchored = (folder / path).lexically_normal().string();
    // A folder name that the driver's parser would read as a separator or a brace is left out.
    if (anchored.find_first_of(";{}") != std::string::npos) continue;
    piece = piece.substr(0, equals + 1) + anchored;
  }
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) out += (i ? ";" : "") + pieces[i];
  return out;
}

}  // namespace lumara::cli
