#pragma once
// One window row of a form repository as the catalogue and the bulk check see it, with what
// the repository says about its contents (counted, not drawn).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::catalog {

struct StoredWindow {
  std::optional<int32_t> id;     // nullopt when the row's id does not read as a number
  std::optional<int32_t> objid;  // likewise
  std::string title;
  int width_px = 0;                     // right_c - left_c, 0 when the edges do not read as numbers
  int height_px = 0;                    // bottom_c - top_c
  std::string problem;                  // why the row cannot be opened at all; empty when it can
  int controls = 0;                     // control rows that point at the window
  int tab_pages = 0;                    // of them, the tab rows of the main view
  int variants = 1;                     // window rows that share the id (configuration variants)
  std::vector<int32_t> configurations;  // resource configurations linked to this row

  // The number a launch string names the window by: a document looks a window up by objid
  // from 100000 on and by id below, so the objid names this very row whenever it can.
  std::optional<int32_t> launch_number() const;
  // "id 10", "objid 268436310" or "row 3" for messages.
  std::string label() const;
  int row = 0;  // position in the repository's answer, from 1
};

}  // namespace host::catalog
