/*
 * Converts typed text to a 32-bit number and reports unusable input as an empty optional, so
 * callers need no exception handling of their own.
 */
#include "lumara/shell/launch_number.h"

#include <string>

#include "platform/runtime/runtime_error.h"
#include "platform/runtime/value.h"

namespace lumara {

std::optional<int32_t> launch_number(std::string_view text) {
  if (!platform::runtime::parse_number(text)) {
    return std::nullopt;
  }
  try {
    return platform::runtime::to_int32(platform::runtime::Value{std::string(text)});
  } catch (const platform::runtime::RuntimeError&) {
    return std::nullopt;  // a number beyond the 32-bit range
  }
}

}  // namespace lumara
