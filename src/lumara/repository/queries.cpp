/*
 * Builds each query from fixed text and decimal integers, so no caller's string enters the SQL and
 * nothing needs quoting. The readers in rows.cpp take fields by position, so moving or inserting a
 * column in a select list shifts what they read.
 */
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

std::string window_by_id_query(int32_t form_objid) {
  return std::string(kWindowColumns) + "where id = " + std::to_string(form_objid);
}

std::string window_by_objid_query(int32_t form_objid) {
  return std::string(kWindowColumns) + "where objid = " + std::to_string(form_objid);
}

std::string tab_window_by_id_query(int32_t window_id) {
  return std::string(kTabWindowColumns) + "where id = " + std::to_string(window_id);
}

// The join keeps the window with this id only if mtm_window_db4_rc_config1 links it to rc_objid;
// an unlinked window gives no row.
std::string tab_window_by_configuration_query(int32_t rc_objid, int32_t window_id) {
  return "select top_c, bottom_c, left_c, right_c, title, objid from table_window_db a, "
         "mtm_window_db4_rc_config1 b where a.objid = b.window_db2rc_config And "
         "b.rc_config2window_db = " +
         std::to_string(rc_objid) + " and a.id = " + std::to_string(window_id);
}

std::string controls_query(int32_t window_objid) {
  return "select top_c, bottom_c, left_c, right_c, title, intval4, name, vlink_name, type, objid "
         "from table_control_db where control2window_db = " +
         std::to_string(window_objid);
}

std::string value_items_query(int32_t control_objid) {
  return "select value2, intval3 from table_value_item where value2control_db = " +
         std::to_string(control_objid);
}

}  // namespace lumara::repository
