#pragma once

#include "cli/commands.h"
#include "host/component/component_library.h"

namespace lumara::cli {

// The component named by --component, $LUMARA_COMPONENT or the build, else the registered one.
lumara::host::ComponentLibrary load_component(const Context& context);

}  // namespace lumara::cli
