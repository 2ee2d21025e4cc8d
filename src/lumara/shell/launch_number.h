#pragma once
// Window and configuration numbers typed into an address or the test panel.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumara {

// The text as a 32-bit integer, converted as the platform converts a number text (trimmed,
// rounded half to even); nothing when it is no decimal number or does not fit. The launch
// handlers then draw nothing: a mistyped address or window number must never take the host
// down, and there is no window it could mean.
std::optional<int32_t> launch_number(std::string_view text);

}  // namespace lumara
