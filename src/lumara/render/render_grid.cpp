#include <vector>

#include "lumara/render/placement.h"
#include "lumara/render/renderers.h"
#include "platform/runtime/checked.h"

namespace lumara::render {

namespace rt = platform::runtime;

// The grid is placed and shown first, then gets one centred column per value item, in query
// order, in front of any columns its template carries. The value items are read on the
// session's own record set, so the control rows being walked stay where they are.
void render_grid(View& view, const ControlRow& row, Factors f, repository::Session& session) {
  forms::DataGrid& grid = load_next_element(view, *view.controls->grids, view.counters->grid);
  place_on_row(grid, view, row, f);
  grid.set_visible(true);

  // The columns go to the grid at once (one change, not four per column); a row that fails
  // leaves the grid with the columns read before it, the failing one as far as it got.
  std::vector<forms::GridColumn> read;
  int16_t position = 0;
  try {
    session.for_each_value_item(row.objid, [&](const repository::ValueItemRow& item) {
      forms::GridColumn& column = read.emplace_back();
      column.caption = item.value2;
      column.width = rt::mul16(f.x, item.intval3);
      column.alignment = 2;
      position = rt::add16(position, 1);
    });
  } catch (...) {
    grid.columns().insert(0, std::move(read));
    throw;
  }
  grid.columns().insert(0, std::move(read));
}

}  // namespace lumara::render
