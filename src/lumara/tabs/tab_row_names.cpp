/*
 * Tells tab rows by prefix; a name that passes the main test also passes the nested one.
 */
#include "lumara/tabs/tab_row_names.h"

namespace lumara::tabs {

bool is_main_tab_row(const std::string& name) {
  return name.starts_with("TAB_D_");
}

bool is_nested_tab_row(const std::string& name) {
  return name.starts_with("TAB");
}

}  // namespace lumara::tabs
