#pragma once
// The tab list kept in the main tab control's Tag: the decimal window id of every tab, in tab
// order, joined by "|".

#include <cstdint>
#include <string>

namespace lumara::tabs {

// The list with window_id added as the last piece.
std::string tab_list_with(const std::string& list, int32_t window_id);

// The piece that belongs to tab number tab (counted from 0); empty when the list has none.
std::string tab_list_piece(const std::string& list, int16_t tab);

}  // namespace lumara::tabs
