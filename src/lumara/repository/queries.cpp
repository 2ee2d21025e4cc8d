#include "lumara/repository/queries.h"

namespace lumara::repository {
namespace {

// Ends in a space because the where clause is appended directly.
constexpr const char* kWindowColumns =
    "select top_c, bottom_c, left_c, right_c, title, objid, ver_customer from table_window_db ";
// Has no ver_customer, so its rows must be read with with_ver_customer false.
constexpr const char* kTabWindowColumns =
    "select top_c, bottom_c, left_c, right_c, title, objid from table_window_db ";

}  // namespace

Query window_by_id_query(int32_t form_objid) {
  return {std::string(kWindowColumns) + "where id = ?", {form_objid}};
}

Query window_by_objid_query(int32_t form_objid) {
  return {std::string(kWindowColumns) + "where objid = ?", {form_objid}};
}

Query tab_window_by_id_query(int32_t window_id) {
  return {std::string(kTabWindowColumns) + "where id = ?", {window_id}};
}

Query tab_window_by_configuration_query(int32_t rc_objid, int32_t window_id) {
  return {
      "select top_c, bottom_c, left_c, right_c, title, objid from table_window_db a, "
      "mtm_window_db4_rc_config1 b where a.objid = b.window_db2rc_config And "
      "b.rc_config2window_db = ? and a.id = ?",
      {rc_objid, window_id}};
}

Query controls_query(int32_t window_objid) {
  return {
      "select top_c, bottom_c, left_c, right_c, title, intval4, name, vlink_name, type, objid "
      "from table_control_db where control2window_db = ?",
      {window_objid}};
}

Query value_items_query(int32_t control_objid) {
  return {"select value2, intval3 from table_value_item where value2control_db = ?",
          {control_objid}};
}

}  // namespace lumara::repository
