#pragma once
// Kind 5 is a tab row or an option button; the row's name tells which. Both tests compare the
// leading characters exactly, letter case included.

#include <string>

namespace lumara::tabs {

// A main-view tab row: the name begins with "TAB_D_".
bool is_main_tab_row(const std::string& name);
// A nested tab row on a tab page: the name begins with "TAB" (so "TABLE..." counts too).
bool is_nested_tab_row(const std::string& name);

}  // namespace lumara::tabs
