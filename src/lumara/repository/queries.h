#pragma once
// The six fixed query texts, each followed by a decimal key.

#include <cstdint>
#include <string>

namespace lumara::repository {

std::string window_by_id_query(int32_t form_objid);
std::string window_by_objid_query(int32_t form_objid);
std::string tab_window_by_id_query(int32_t window_id);
std::string tab_window_by_configuration_query(int32_t rc_objid, int32_t window_id);
std::string controls_query(int32_t window_objid);
std::string value_items_query(int32_t control_objid);

}  // namespace lumara::repository
