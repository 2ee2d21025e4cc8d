/*
 * Opens the caller's recordset on a tab's window and leaves it open, whether or not a row was
 * found.
 */
#include "lumara/tabs/tab_window_lookup.h"

#include "lumara/repository/queries.h"

namespace lumara::tabs {

bool open_tab_window(platform::data::Recordset& rs, platform::data::Connection& connection,
                     int32_t rc_objid, int32_t window_id) {
  if (rc_objid == 0) {
    rs.open(repository::tab_window_by_id_query(window_id), connection);
    return !rs.eof();
  }
  rs.open(repository::tab_window_by_configuration_query(rc_objid, window_id), connection);
  // A negative rc_objid gets no second lookup. The empty result is closed before the same
  // recordset is opened again.
  if (rs.eof() && rc_objid > 0) {
    rs.close();
    rs.open(repository::tab_window_by_id_query(window_id), connection);
  }
  return !rs.eof();
}

}  // namespace lumara::tabs
