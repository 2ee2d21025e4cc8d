#pragma once
// One call's conversation with the form repository: the session opens the connection and owns
// every record set it opens on it, and closes them before the connection. Callers get rows, never
// a record set; each walk reads its rows in the order the database returns them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumara/repository/rows.h"

namespace platform::data {
class Connection;
struct DataEnvironment;
class Recordset;
}  // namespace platform::data

namespace lumara::repository {

class Session {
 public:
  // Opens a connection with conn_str and a time-out of 10 seconds (connect.h).
  Session(const std::string& conn_str, const platform::data::DataEnvironment& env);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The main view's window: by objid when form_objid is 100000 or more, else by id; with
  // ver_customer. Nothing when there is no such window.
  std::optional<WindowRow> find_window(int32_t form_objid);

  // A tab page's window with id window_id: through the configuration when rc_objid is not 0,
  // falling back to the plain lookup by id when that finds nothing and rc_objid is positive; by
  // id alone when rc_objid is 0.
  std::optional<WindowRow> find_tab_window(int32_t rc_objid, int32_t window_id);

  // Calls visit with every control row of the window, each before the walk moves on, so a
  // failing visit leaves the walk standing on its row.
  void for_each_control(int32_t window_objid, const std::function<void(const ControlRow&)>& visit);

  // Calls visit with every value item of the control, each after the walk moved past it. All
  // value-item walks of the session share one record set, closed at the end of each walk that
  // completes.
  void for_each_value_item(int32_t control_objid,
                           const std::function<void(const ValueItemRow&)>& visit);

  // The shared value-item record set, null until the first value-item walk.
  const platform::data::Recordset* value_item_records() const { return value_items_.get(); }

 private:
  platform::data::Recordset& rows();

  std::unique_ptr<platform::data::Connection> connection_;
  std::unique_ptr<platform::data::Recordset> rows_;  // the window lookup, then the control walk
  std::unique_ptr<platform::data::Recordset> value_items_;
};

}  // namespace lumara::repository
