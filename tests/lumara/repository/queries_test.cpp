// The six query texts, each with its decimal key appended directly after the closing blank.

#include <gtest/gtest.h>

#include "lumara/repository/queries.h"

namespace lumara::repository {
namespace {

// Select list and table shared by the texts of window_by_id_query and window_by_objid_query. It
// ends in a blank, so the cases append their "where" clause directly.
constexpr const char* kWindow =
    "select top_c, bottom_c, left_c, right_c, title, objid, ver_customer from table_window_db ";
// The same list without ver_customer, so it has six columns. The configuration query selects these
// six as well, but spells its text out because it joins a second table.
constexpr const char* kTabWindow =
    "select top_c, bottom_c, left_c, right_c, title, objid from table_window_db ";

// Compares the whole text, so column order, blanks and letter case all count. The keys cover zero,
// negatives and both 32-bit limits. The minimum is written as -2147483647 - 1 because the literal
// 2147483648 does not fit a 32-bit int.
TEST(QueryTextTest, EachTextWithItsKey) {
  struct Case {
    Query actual;
    std::string expected;
  };
  for (const Case& c : {
           Case{window_by_id_query(42), std::string(kWindow) + "where id = 42"},
           Case{window_by_objid_query(268436304), std::string(kWindow) + "where objid = 268436304"},
           Case{window_by_id_query(-7), std::string(kWindow) + "where id = -7"},
           Case{window_by_objid_query(-2147483647 - 1),
                std::string(kWindow) + "where objid = -2147483648"},
           Case{tab_window_by_id_query(0), std::string(kTabWindow) + "where id = 0"},
           Case{tab_window_by_configuration_query(-3, 42),
                "select top_c, bottom_c, left_c, right_c, title, objid from table_window_db a, "
                "mtm_window_db4_rc_config1 b where a.objid = b.window_db2rc_config And "
                "b.rc_config2window_db = -3 and a.id = 42"},
           Case{controls_query(268436304),
                "select top_c, bottom_c, left_c, right_c, title, intval4, name, vlink_name, type, "
                "objid from table_control_db where control2window_db = 268436304"},
           Case{value_items_query(2147483647),
                "select value2, intval3 from table_value_item where value2control_db = "
                "2147483647"},
       }) {
    EXPECT_EQ(c.actual.written(), c.expected);
  }
}

}  // namespace
}  // namespace lumara::repository
