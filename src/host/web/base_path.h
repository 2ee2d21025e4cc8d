#pragma once
// Every route of the web host lives under its base path ([web] base_path, "/" unless a reverse
// proxy publishes it under a prefix such as "/forms/"); the host sees its requests as if they
// came for "/".

#include <optional>
#include <string>
#include <string_view>

namespace host::web {

// The request target with the base taken off ("/forms/form?p=1" -> "/form?p=1", "/forms" ->
// "/"); nothing when the target is not under the base. With the base "/", the target itself.
std::optional<std::string> target_under_base(std::string_view target, std::string_view base);

}  // namespace host::web
