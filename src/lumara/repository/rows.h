#pragma once
// The three row shapes of the form repository, read from a record set by column position with
// every column's conversion.

#include <cstdint>
#include <string>

namespace platform::data {
class Recordset;
}

namespace lumara::repository {

struct WindowRow {
  int16_t top_c = 0, bottom_c = 0, left_c = 0, right_c = 0;
  std::string title;
  int32_t objid = 0;
  std::string ver_customer;  // main-view lookups only
};

struct ControlRow {
  int16_t top_c = 0, bottom_c = 0, left_c = 0, right_c = 0;
  std::string title;
  int32_t intval4 = 0;
  std::string name;
  std::string vlink_name;
  int16_t type = 0;
  int32_t objid = 0;
};

struct ValueItemRow {
  std::string value2;  // a database null is an error
  int16_t intval3 = 0;
};

// Read the current row in column order; conversion errors raise run-time errors.
WindowRow read_window_row(const platform::data::Recordset& rs, bool with_ver_customer);
ControlRow read_control_row(const platform::data::Recordset& rs);
ValueItemRow read_value_item_row(const platform::data::Recordset& rs);

}  // namespace lumara::repository
