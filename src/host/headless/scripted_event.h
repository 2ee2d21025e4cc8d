#pragma once
// Scripted user events for the headless host: "click NAME", "type NAME TEXT",
// "scroll NAME VALUE" and "tab NAME INDEX".

#include <stdexcept>
#include <string>
#include <string_view>

#include "lumara/shell/tessaly_interface.h"

namespace host::headless {

struct ScriptedEventError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// Reads one event; raises ScriptedEventError with a one-line reason when it is malformed.
lumara::UserEvent parse_scripted_event(std::string_view text);

}  // namespace host::headless
