#pragma once
// One log for every command: standard error, one record a line, as text or as JSON objects,
// with the time and its zone, the level and the command that wrote it.

#include <string>

#include "platform/settings/settings.h"

namespace lumara::cli {

// Makes the default logger write in the given format and level. Called once with the defaults
// before anything is read, and again by a command once it has read its settings.
void set_up_logging(const platform::settings::LogSettings& log, const std::string& command);

}  // namespace lumara::cli
