// The page renderer against a PostgreSQL repository (scripts/with-postgres.sh): its own
// connection from the kept connection string, the configuration lookup with its fall-back and
// a tab switch. Without that server the fixture throws and the test fails.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tab_page_fixture.h"

namespace lumara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PostgresTabPageTest : public BasicTabPageTest<PgRepoFixture> {};

TEST_F(PostgresTabPageTest, DrawsPagesThroughTheConfigurationWithFallBack) {
  add_tab_row(12, "twelve");
  add_tab_row(40, "forty");
  add_page(12, {"plain 12"});
  add_page(40, {"plain 40"});
  repo.add_window(40, 2040, 0, 100, 0, 100, "variant");
  repo.add_control(2040, 0, 0, 10, 0, 10, "variant 40");
  repo.add_control(2040, 3, 20, 30, 0, 10, "", "text of the variant");
  repo.add_rc_link(2040, 77);

  view_form(1, 77);
  ASSERT_THAT(boxes(), IsEmpty());
  EXPECT_THAT(page_labels(), ElementsAre("plain 12"));

  select_tab(1);

  EXPECT_THAT(boxes(), IsEmpty());
  EXPECT_THAT(page_labels(), ElementsAre("variant 40"));
  EXPECT_EQ(control("Text2(2)").text(), "text of the variant");
  EXPECT_THAT(page_lookups(), ElementsAre(configuration_lookup(77, 12), plain_lookup(12),
                                          configuration_lookup(77, 40)));
}

TEST_F(PostgresTabPageTest, MissingWindowIsReportedByThePage) {
  add_tab_row(99, "missing");
  view_form(1, -1);
  EXPECT_THAT(boxes(), ElementsAre("Error:Specified TAB Form not found"));
  EXPECT_THAT(page_lookups(), ElementsAre(configuration_lookup(-1, 99)));
  EXPECT_EQ(control("Picture1(0)").tag(), "done");
}

}  // namespace
}  // namespace lumara::testing
