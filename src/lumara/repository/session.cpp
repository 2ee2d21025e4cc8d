/*
 * Runs the lookups and walks of one session over the connection opened in its constructor. Window
 * lookups and the control walk share one record set, while value items have their own, so a visit
 * of for_each_control can walk value items without disturbing its row. That visit must not look up
 * a window or start another control walk, as either would reopen the set being walked.
 */
#include "lumara/repository/session.h"

#include "lumara/repository/connect.h"
#include "lumara/repository/queries.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

namespace lumara::repository {

Session::Session(const std::string& conn_str, const platform::data::DataEnvironment& env)
    : connection_(open_connection(conn_str, env)) {}

Session::~Session() {
  // Every record set goes before the connection it was opened on.
  rows_.reset();
  value_items_.reset();
  connection_.reset();
}

platform::data::Recordset& Session::rows() {
  if (!rows_) {
    rows_ = std::make_unique<platform::data::Recordset>();
  }
  return *rows_;
}

std::optional<WindowRow> Session::find_window(int32_t form_objid) {
  platform::data::Recordset& rs = rows();
  // The size of the key picks the column: 99999 is looked up as an id, 100000 as an objid.
  rs.open(form_objid >= 100000 ? window_by_objid_query(form_objid) : window_by_id_query(form_objid),
          *connection_);
  if (rs.eof()) {
    return std::nullopt;
  }
  // The values are copied into the struct before close, so the result does not depend on the
  // record set.
  WindowRow window = read_window_row(rs, true);
  rs.close();
  return window;
}

std::optional<WindowRow> Session::find_tab_window(int32_t rc_objid, int32_t window_id) {
  platform::data::Recordset& rs = rows();
  if (rc_objid == 0) {
    rs.open(tab_window_by_id_query(window_id), *connection_);
  } else {
    rs.open(tab_window_by_configuration_query(rc_objid, window_id), *connection_);
    // Only a positive rc_objid falls back: if 7 finds no linked window, the lookup by id runs, but
    // for -1 the empty result stands. The set is closed before it takes the second query.
    if (rs.eof() && rc_objid > 0) {
      rs.close();
      rs.open(tab_window_by_id_query(window_id), *connection_);
    }
  }
  if (rs.eof()) {
    return std::nullopt;
  }
  WindowRow window = read_window_row(rs, false);
  rs.close();
  return window;
}

void Session::for_each_control(int32_t window_objid,
                               const std::function<void(const ControlRow&)>& visit) {
  platform::data::Recordset& rs = rows();
  rs.open(controls_query(window_objid), *connection_);
  while (!rs.eof()) {
    visit(read_control_row(rs));
    rs.move_next();
  }
}

void Session::for_each_value_item(int32_t control_objid,
                                  const std::function<void(const ValueItemRow&)>& visit) {
  if (!value_items_) {
    value_items_ = std::make_unique<platform::data::Recordset>();
  }
  platform::data::Recordset& items = *value_items_;
  items.open(value_items_query(control_objid), *connection_);
  while (!items.eof()) {
    ValueItemRow item = read_value_item_row(items);
    items.move_next();
    visit(item);
  }
  items.close();
}

}  // namespace lumara::repository
