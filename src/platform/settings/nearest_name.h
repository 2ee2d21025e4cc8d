#pragma once
// The known name closest to a mistyped one, for "did you mean" hints.

#include <set>
#include <string>
#include <string_view>

namespace platform::settings {

// Edit distance (insertions, deletions, substitutions and swaps of neighbours).
size_t edit_distance(std::string_view a, std::string_view b);

// How far a dotted name ("web.listn") is from a known one ("web.listen"): the edit distance of
// the whole names, or one more than that of their last parts when that is less (a key written
// in the wrong table, "dpi" for "screen.dpi", is one step away).
size_t name_distance(std::string_view name, std::string_view known);

struct NearestName {
  std::string name;  // empty when there were no candidates
  size_t distance = 0;
};

// The candidate closest to `name` by name_distance; ties go to the first in order.
NearestName nearest_name(std::string_view name, const std::set<std::string>& candidates);

}  // namespace platform::settings
