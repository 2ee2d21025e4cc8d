#pragma once
// Maps request targets to files of the web root: no way out of the root, no directory listing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host::web {

// The file a target names inside root, or nullopt when the target is refused: a "..", ".",
// empty or hidden segment, a backslash, a NUL, any percent-escape (the client's files need
// none, and decoding is how "%2e%2e" walks out), a path that leaves the root through a
// link, or anything that is not a regular file.
std::optional<std::filesystem::path> resolve_static_file(const std::filesystem::path& root,
                                                         std::string_view target);

// "text/javascript; charset=utf-8" for .js, and so on; application/octet-stream otherwise.
std::string_view content_type_for(const std::filesystem::path& file);

// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace host::web
