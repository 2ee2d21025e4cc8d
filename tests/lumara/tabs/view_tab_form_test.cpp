// The page renderer: which window it looks up for the current resource configuration, how it
// clears the page before drawing, and how it reports its own failures without ending the
// caller.

#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tab_page_fixture.h"

namespace lumara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Window 12 exists plainly (objid 1012, label "plain") and as the variant of the resource
// configurations 77 and -4 (objid 2012, label "variant").
struct LookupCase {
  int32_t rc_objid;
  std::vector<std::string> lookups;
  std::vector<std::string> labels;
  std::vector<std::string> boxes;
  friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << "rc_objid " << c.rc_objid; }
};

class TabWindowLookupTest : public TabPageTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(TabWindowLookupTest, PrefersTheConfigurationVariant) {
  const LookupCase& c = GetParam();
  add_tab_row(12, "tab");
  add_page(12, {"plain"});
  repo.add_window(12, 2012, 0, 100, 0, 100, "variant");
  repo.add_control(2012, 0, 0, 10, 0, 10, "variant");
  repo.add_rc_link(2012, 77);
  repo.add_rc_link(2012, -4);

  view_form(1, c.rc_objid);

  EXPECT_THAT(page_lookups(), ElementsAreArray(c.lookups));
  EXPECT_THAT(page_labels(), ElementsAreArray(c.labels));
  EXPECT_THAT(boxes(), ElementsAreArray(c.boxes));
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, TabWindowLookupTest,
    ::testing::Values(
        // No configuration: the plain lookup only.
        LookupCase{0, {plain_lookup(12)}, {"plain"}, {}},
        // A configuration without a variant of the window falls back to the plain lookup.
        LookupCase{5, {configuration_lookup(5, 12), plain_lookup(12)}, {"plain"}, {}},
        LookupCase{77, {configuration_lookup(77, 12)}, {"variant"}, {}},
        LookupCase{-4, {configuration_lookup(-4, 12)}, {"variant"}, {}},
        // A negative configuration has no fall-back.
        LookupCase{
            -9, {configuration_lookup(-9, 12)}, {}, {"Error:Specified TAB Form not found"}}));

class ViewTabFormTest : public TabPageTest {};

TEST_F(ViewTabFormTest, WindowNotFoundClearsThePageAndIsNotRefreshed) {
  add_tab_row(12, "twelve");
  add_tab_row(99, "missing");
  add_page(12, {"page 12"});
  view_form(1);
  const int refreshes = page_refreshes();
  EXPECT_EQ(refreshes, 1);

  select_tab(1);

  EXPECT_THAT(boxes(), ElementsAre("Error:Specified TAB Form not found"));
  EXPECT_THAT(page_labels(), IsEmpty());
  EXPECT_EQ(page_refreshes(), refreshes);
  EXPECT_EQ(doc().members().tab_error, "Specified TAB Form not found");
}

TEST_F(ViewTabFormTest, EmptyWindowGivesAnEmptyRefreshedPage) {
  add_tab_row(12, "twelve");
  add_page(12);
  view_form(1);
  EXPECT_THAT(boxes(), IsEmpty());
  EXPECT_THAT(page_labels(), IsEmpty());
  EXPECT_EQ(page_refreshes(), 1);
}

// The window row's coordinates are not used on a page, but they are still converted.
class PageWindowRowTest : public TabPageTest, public ::testing::WithParamInterface<SqlValue> {};

TEST_P(PageWindowRowTest, UnconvertibleCoordinateFailsThePage) {
  add_tab_row(12, "twelve");
  repo.add_window(12, 1012, GetParam(), 100, 0, 100);
  repo.add_control(1012, 0, 0, 10, 0, 10, "never drawn");
  view_form(1);
  EXPECT_THAT(boxes(), ElementsAre("Error:"));
  EXPECT_THAT(page_labels(), IsEmpty());
  EXPECT_EQ(control("Picture1(0)").tag(), "done");
}

INSTANTIATE_TEST_SUITE_P(Values, PageWindowRowTest,
                         ::testing::Values(kNull, SqlValue(40000), SqlValue("top")));

TEST_F(ViewTabFormTest, FailureMessageKeepsTheTextOfAnEarlierMissingWindow) {
  add_tab_row(12, "twelve");
  add_tab_row(99, "missing");
  add_page(12, {"page 12"});
  view_form(1);
  select_tab(1);
  repo.add_control(1012, kNull, 0, 10, 0, 10);
  site.clear_records();

  select_tab(0);

  EXPECT_THAT(boxes(), ElementsAre("Error:Specified TAB Form not found"));
  EXPECT_THAT(page_labels(), ElementsAre("page 12"));
}

TEST_F(ViewTabFormTest, UnreachableDatabaseIsReportedByThePage) {
  add_tab_row(12, "twelve");
  add_tab_row(40, "forty");
  add_page(12, {"page 12"});
  add_page(40, {"page 40"});
  view_form(1);
  doc().members().conn_str = "User Id=;Password=;Data Source=nowhere;Provider=MSDAORA";

  select_tab(1);

  EXPECT_THAT(boxes(), ElementsAre("Error:"));
  EXPECT_THAT(page_labels(), IsEmpty());
}

TEST_F(ViewTabFormTest, TeardownWhileTheBoxIsOpenIsNotCaught) {
  add_tab_row(12, "twelve");
  add_tab_row(99, "missing");
  add_page(12);
  view_form(1);
  site.on_message_box = [](const std::string&) { throw platform::forms::Cancelled{}; };
  EXPECT_THROW(select_tab(1), platform::forms::Cancelled);
}

// Each page array is emptied from its highest index down, the arrays in a fixed order.
TEST_F(ViewTabFormTest, ClearingUnloadsEveryPageElementAboveOne) {
  add_tab_row(12, "twelve");
  add_tab_row(40, "forty");
  add_page(12, {"a", "b"});
  for (int16_t kind : {4, 3, 9, 19, 13, 7, 6, 26, 5, 14}) {
    repo.add_control(1012, kind, 40, 50, 5, 50, "x", "option");
  }
  add_page(40);
  view_form(1);
  ASSERT_THAT(boxes(), IsEmpty());
  site.clear_records();

  select_tab(1);

  std::vector<std::string> arrays;  // array names in the order of their first unload
  std::map<std::string, int> last_index;
  for (const platform::forms::Change& c : site.changes()) {
    if (c.kind != platform::forms::Change::Kind::Destroy) {
      continue;
    }
    ASSERT_TRUE(c.index.has_value()) << c.name;
    if (arrays.empty() || arrays.back() != c.name) {
      arrays.push_back(c.name);
    }
    if (last_index.count(c.name)) {
      EXPECT_LT(*c.index, last_index[c.name]) << c.name;
    }
    last_index[c.name] = *c.index;
  }
  EXPECT_THAT(arrays, ElementsAre("Label2", "Command2", "Text2", "List2", "Line2", "DataGrid2",
                                  "Combo2", "Check2", "Dir2", "Option2", "Shape2"));
  for (const auto& [name, index] : last_index) {
    EXPECT_EQ(index, 2) << name;
    EXPECT_EQ(form().array(name)->count(), 1) << name << " keeps elements above 1";
  }
  state::DocumentMembers& m = doc().members();
  for (int16_t count :
       {m.page_counts.label, m.page_counts.command, m.page_counts.text, m.page_counts.list,
        m.page_counts.line, m.page_counts.grid, m.page_counts.combo, m.page_counts.check,
        m.page_counts.dir, m.page_counts.option, m.page_counts.shape}) {
    EXPECT_EQ(count, 1);
  }
}

}  // namespace
}  // namespace lumara::testing
