/*
 * Finds the closest known name by measuring the distance to each candidate. nearest_name asks
 * name_distance, which takes the better of two edit distances: whole names, or last parts plus
 * one.
 */
#include "platform/settings/nearest_name.h"

#include <algorithm>
#include <vector>

namespace platform::settings {

size_t edit_distance(std::string_view a, std::string_view b) {
  // Optimal string alignment distance over three rows of the table.
  std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) {
    previous[j] = j;
  }
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
      // Two neighbours swapped count as one step from the row two back: "ab" against "ba" gives
      // before[0] + 1 = 1, where substitutions alone would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // Rotates the rows: the finished one becomes previous, and the oldest becomes current, to be
    // overwritten in the next round. The result is therefore read from previous, which also holds
    // for an empty a.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

namespace {

std::string_view last_part(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

}  // namespace

size_t name_distance(std::string_view name, std::string_view known) {
  // For "dpi" against "screen.dpi" the whole names are 7 apart, but the last parts match, so the
  // result is 1.
  return std::min(edit_distance(name, known), edit_distance(last_part(name), last_part(known)) + 1);
}

NearestName nearest_name(std::string_view name, const std::set<std::string>& candidates) {
  NearestName best;
  for (const std::string& candidate : candidates) {
    size_t distance = name_distance(name, candidate);
    // An empty best.name means nothing has been chosen yet; the strict comparison keeps the
    // earlier candidate on a tie.
    if (best.name.empty() || distance < best.distance) {
      best = {candidate, distance};
    }
  }
  return best;
}

}  // namespace platform::settings
