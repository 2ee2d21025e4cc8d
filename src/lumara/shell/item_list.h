#pragma once
// The item-list utilities behind ItemCount and item: a list of items separated by a separator
// text, items numbered from 1. Positions, counts and item numbers are 16-bit and raise
// Overflow instead of wrapping. Characters are Unicode code points of the UTF-8 text.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumara {

class ITessaly;

// The number of items. Occurrences of a longer separator may overlap: the search resumes one
// character after the start of each occurrence.
int16_t item_count(std::string_view path_str, std::string_view separator);

// Items start_item..stop_item joined with the separator. The count comes from self.ItemCount,
// the document's own interface, so a failure there reaches the caller as a run-time error.
std::string item(ITessaly& self, std::string_view path_str, int16_t start_item, int16_t stop_item,
                 std::string_view separator);

}  // namespace lumara
