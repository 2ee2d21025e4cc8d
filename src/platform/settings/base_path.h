#pragma once
// The path prefix under which a reverse proxy publishes the web host ("/forms/"), as the
// settings write it.

#include <optional>
#include <string>
#include <string_view>

namespace platform::settings {

// "/forms" or "/forms/" as "/forms/"; "" or "/" as "/". Nothing when the text is not a path of
// letters, digits and "-._~" segments (it goes into pages and Location headers as it is).
std::optional<std::string> normalized_base_path(std::string_view text);

}  // namespace platform::settings
