#pragma once
// Finds the window a tab page shows, preferring the version linked to the resource
// configuration.

#include <cstdint>

#include "platform/data/connection.h"
#include "platform/data/recordset.h"

namespace lumara::tabs {

// Opens rs on the window with id window_id: through the configuration when rc_objid is not 0,
// falling back to the plain lookup by id when that finds nothing and rc_objid is positive;
// by id alone when rc_objid is 0. Returns whether rs stands on a row.
bool open_tab_window(platform::data::Recordset& rs, platform::data::Connection& connection,
                     int32_t rc_objid, int32_t window_id);

}  // namespace lumara::tabs
