/*
 * Opens the component at the resolved path, or the registered one when that path is empty.
 */
#include "cli/component_loading.h"

namespace lumara::cli {

lumara::host::ComponentLibrary load_component(const Context& context) {
  std::string path = resolve_component_path(context);
  if (path.empty()) {
    return lumara::host::ComponentLibrary::registered();
  }
  return lumara::host::ComponentLibrary(path);
}

}  // namespace lumara::cli
