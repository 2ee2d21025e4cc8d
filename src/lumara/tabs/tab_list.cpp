/*
 * Builds and splits the "|" joined list of window ids that maps a tab's position to its window.
 */
#include "lumara/tabs/tab_list.h"

#include "platform/runtime/checked.h"

namespace lumara::tabs {

std::string tab_list_with(const std::string& list, int32_t window_id) {
  std::string id = std::to_string(window_id);
  return list.empty() ? id : list + "|" + id;
}

std::string tab_list_piece(const std::string& list, int16_t tab) {
  std::string rest = list;
  std::string selected;
  int16_t piece_number = 0;
  for (auto bar = rest.find('|'); bar != std::string::npos; bar = rest.find('|')) {
    if (piece_number == tab) {
      selected = rest.substr(0, bar);
    }
    piece_number = platform::runtime::add16(piece_number, 1);
    rest.erase(0, bar + 1);
  }
  // No bar follows the last piece, so the loop never selects it: for "12|34" and tab 1 it ends
  // with piece_number 1 and "34" in rest.
  if (piece_number == tab) {
    selected = rest;
  }
  return selected;
}

}  // namespace lumara::tabs
