/*
 * Copies the current record into a plain struct, matching each field number to a column's place in
 * the select lists of queries.cpp. The readers neither test for the end nor move or close the
 * record set, so the caller must do that around them.
 */
#include "lumara/repository/rows.h"

#include "platform/data/recordset.h"
#include "platform/runtime/value.h"

namespace lumara::repository {

using platform::runtime::to_int16;
using platform::runtime::to_int32;
using platform::runtime::to_text;

WindowRow read_window_row(const platform::data::Recordset& rs, bool with_ver_customer) {
  WindowRow row;
  row.top_c = to_int16(rs.field(0));
  row.bottom_c = to_int16(rs.field(1));
  row.left_c = to_int16(rs.field(2));
  row.right_c = to_int16(rs.field(3));
  row.title = to_text(rs.field(4));
  row.objid = to_int32(rs.field(5));
  // The tab-window queries select six columns, fields 0 to 5, so field 6 may be read only for the
  // main view's queries.
  if (with_ver_customer) {
    row.ver_customer = to_text(rs.field(6));
  }
  return row;
}

ControlRow read_control_row(const platform::data::Recordset& rs) {
  ControlRow row;
  row.top_c = to_int16(rs.field(0));
  row.bottom_c = to_int16(rs.field(1));
  row.left_c = to_int16(rs.field(2));
  row.right_c = to_int16(rs.field(3));
  row.title = to_text(rs.field(4));
  row.intval4 = to_int32(rs.field(5));
  row.name = to_text(rs.field(6));
  row.vlink_name = to_text(rs.field(7));
  row.type = to_int16(rs.field(8));
  row.objid = to_int32(rs.field(9));
  return row;
}

ValueItemRow read_value_item_row(const platform::data::Recordset& rs) {
  ValueItemRow row;
  // Unlike the other text columns, this one uses the not-null conversion, so one null ends the
  // walk reading it.
  row.value2 = platform::runtime::to_text_not_null(rs.field(0));
  row.intval3 = to_int16(rs.field(1));
  return row;
}

}  // namespace lumara::repository
