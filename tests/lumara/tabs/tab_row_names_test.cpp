/*
 * Checks the two prefix tests that decide whether a row name marks a tab: TAB_D_ for the main
 * view, TAB for a page.
 */
#include "lumara/tabs/tab_row_names.h"

#include <gtest/gtest.h>

namespace lumara::tabs {
namespace {

struct NameCase {
  const char* name;
  bool main_tab;
  bool nested_tab;
};

class TabRowNames : public testing::TestWithParam<NameCase> {};

TEST_P(TabRowNames, ComparesTheLeadingCharactersExactly) {
  const NameCase& c = GetParam();
  EXPECT_EQ(is_main_tab_row(c.name), c.main_tab) << '"' << c.name << '"';
  EXPECT_EQ(is_nested_tab_row(c.name), c.nested_tab) << '"' << c.name << '"';
}

// TAB_D_ itself begins with TAB, so a main tab name passes both tests. Lower case, a leading space
// or a missing character, as in TA, makes the match fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabRowNames,
    testing::Values(NameCase{"TAB_D_", true, true}, NameCase{"TAB_D_ORDERS", true, true},
                    NameCase{"tab_d_orders", false, false}, NameCase{"Tab_D_orders", false, false},
                    NameCase{"TAB_D", false, true}, NameCase{"TABLE_LAYOUT", false, true},
                    NameCase{"TAB", false, true}, NameCase{"tabs", false, false},
                    NameCase{"TA", false, false}, NameCase{" TAB_D_", false, false},
                    NameCase{"", false, false}));

}  // namespace
}  // namespace lumara::tabs
