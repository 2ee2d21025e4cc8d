#include "lumara/render/placement.h"
#include "lumara/render/renderers.h"
#include "lumara/repository/queries.h"
#include "platform/data/recordset.h"

#include <vector>

namespace lumara::render {

namespace rt = platform::runtime;

// The grid is placed and shown first, then gets one centred column per value item, in query
// order, in front of any columns its template carries. The value items are read on the call's
// own record set, so the control rows being walked stay where they are.
void render_grid(View& view, const ControlRow& row, Factors f, RenderCall& call) {
  forms::DataGrid& grid = load_next_element(view, *view.grids, *view.grid_count);
  place_on_row(grid, view, row, f);
  grid.set_visible(true);

  if (!call.value_items) {
    call.value_items = std::make_unique<platform::data::Recordset>();
  }
  platform::data::Recordset& items = *call.value_items;
  items.open(repository::value_items_query(row.objid), *call.connection);
  // The columns go to the grid at once (one change, not four per column); a row that fails
  // leaves the grid with the columns read before it, the failing one as far as it got.
  std::vector<forms::GridColumn> read;
  int16_t position = 0;
  try {
    while (!items.eof()) {
      repository::ValueItemRow item = repository::read_value_item_row(items);
      items.move_next();
      forms::GridColumn& column = read.emplace_back();
      column.caption = item.value2;
      column.width = rt::mul16(f.x, item.intval3);
      column.alignment = 2;
      position = rt::add16(position, 1);
    }
  } catch (...) {
    grid.columns().insert(0, std::move(read));
    throw;
  }
  grid.columns().insert(0, std::move(read));
  items.close();
}

}  // namespace lumara::render
