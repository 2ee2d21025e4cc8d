/*
 * Reads the window table into StoredWindow records and then adds what other tables say about each
 * window. Call read_windows first and hand its result to count_window_contents, which joins its
 * grouped query results to the windows in memory. A value that does not convert costs its own
 * field or row, while a failing query ends the whole read.
 */
#include "host/catalog/repository_windows.h"

#include <string_view>
#include <unordered_map>

#include "platform/data/recordset.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/value.h"

namespace host::catalog {

namespace rt = platform::runtime;
using platform::data::Recordset;

namespace {

constexpr std::string_view kMainTabPrefix = "TAB_D_";
constexpr int kTabKind = 5;

// Turns a conversion error into nullopt, so that one bad value does not stop the listing. Other
// exceptions pass through.
std::optional<int32_t> read_int32(const rt::Value& value) {
  try {
    return rt::to_int32(value);
  } catch (const rt::RuntimeError&) {
    return std::nullopt;
  }
}

std::optional<int16_t> read_int16(const rt::Value& value) {
  try {
    return rt::to_int16(value);
  } catch (const rt::RuntimeError&) {
    return std::nullopt;
  }
}

// The field indexes follow the column order of the select in read_windows; change the two
// together.
StoredWindow window_of(const Recordset& rows, int row) {
  StoredWindow w;
  w.row = row;
  w.id = read_int32(rows.field(0));
  w.objid = read_int32(rows.field(1));
  auto top = read_int16(rows.field(2));
  auto bottom = read_int16(rows.field(3));
  auto left = read_int16(rows.field(4));
  auto right = read_int16(rows.field(5));
  w.title = rt::to_text(rows.field(6));
  // Edges that do not read leave the size at 0; the window is still drawn, and the document
  // reports the bad value itself.
  if (top && bottom && left && right) {
    // The subtraction is done in int, so even the extreme edges 32767 and -32768 give 65535
    // without overflow.
    w.width_px = *right - *left;
    w.height_px = *bottom - *top;
  }
  // Also true for a row whose objid reads but lies below 100000 while its id does not read.
  // WindowCatalog::window passes over rows with a problem.
  if (!w.launch_number()) {
    w.problem = "it has no id or objid that reads as a number";
  }
  return w;
}

}  // namespace

std::vector<StoredWindow> read_windows(platform::data::Connection& connection) {
  Recordset rows;
  rows.open("select id, objid, top_c, bottom_c, left_c, right_c, title from table_window_db",
            connection);
  std::vector<StoredWindow> out;
  // Rows are numbered from 1, and a row that does not read still takes its number, so "row 3" in a
  // message is the third row of the answer.
  for (int row = 1; !rows.eof(); rows.move_next(), ++row) {
    out.push_back(window_of(rows, row));
  }
  rows.close();
  return out;
}

// Runs three queries whatever the number of windows. Results are assigned, not added, to the
// windows, so a second call does not double the counts.
void count_window_contents(platform::data::Connection& connection,
                           std::vector<StoredWindow>& windows) {
  // The controls, tabs and configurations maps are keyed by the window's objid, but rows_per_id by
  // its id, which several rows may share.
  std::unordered_map<int32_t, int> controls, tabs, rows_per_id;
  std::unordered_map<int32_t, std::vector<int32_t>> configurations;
  Recordset rows;
  rows.open("select control2window_db, count(*) from table_control_db group by control2window_db",
            connection);
  for (; !rows.eof(); rows.move_next()) {
    auto window = read_int32(rows.field(0));
    auto count = read_int32(rows.field(1));
    if (window && count) {
      controls[*window] += *count;
    }
  }
  // Only the kind-5 rows are read; the tab rows among them are told apart by their name.
  rows.open("select control2window_db, name from table_control_db where type = " +
                std::to_string(kTabKind),
            connection);
  for (; !rows.eof(); rows.move_next()) {
    auto window = read_int32(rows.field(0));
    if (window && rt::to_text(rows.field(1)).starts_with(kMainTabPrefix)) {
      ++tabs[*window];
    }
  }
  rows.open("select window_db2rc_config, rc_config2window_db from mtm_window_db4_rc_config1",
            connection);
  for (; !rows.eof(); rows.move_next()) {
    auto window = read_int32(rows.field(0));
    auto rc = read_int32(rows.field(1));
    if (window && rc) {
      configurations[*window].push_back(*rc);
    }
  }
  rows.close();

  // All rows must be counted before the loop below writes variants, because a row may share its id
  // with a later one. Two rows with id 10 both get 2.
  for (const StoredWindow& w : windows) {
    if (w.id) {
      ++rows_per_id[*w.id];
    }
  }
  for (StoredWindow& w : windows) {
    if (w.id) {
      w.variants = rows_per_id[*w.id];
    }
    // Contents are linked by objid, so a row without one keeps its defaults: no controls, tab
    // pages or configurations.
    if (!w.objid) {
      continue;
    }
    // A window that no control row points at is missing from the map, and the lookup then yields
    // 0.
    w.controls = controls[*w.objid];
    w.tab_pages = tabs[*w.objid];
    if (auto it = configurations.find(*w.objid); it != configurations.end()) {
      w.configurations = it->second;
    }
  }
}

}  // namespace host::catalog
