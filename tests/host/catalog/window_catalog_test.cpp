// The catalogue's listing of a real SQLite repository: counts from the whole-table queries,
// rows that cannot be drawn, search, sort and paging, and the sources it accepts.

#include "host/catalog/window_catalog.h"

#include <gtest/gtest.h>

#include "support/repo_fixture.h"

namespace host::catalog {
namespace {

using lumara::testing::RepoFixture;

// Fills one repository with six windows, each there for a case of the tests: tabs, a shared id,
// missing keys and an edge that is no number. Tests change the settings, routing or repository and
// then ask for a page.
class WindowCatalogTest : public ::testing::Test {
 protected:
  WindowCatalogTest() {
    repo.add_window(10, 268436310, 0, 300, 0, 400, "Customer");
    repo.add_control(268436310, 0, 10, 30, 10, 110, "Name");
    // The TAB_D_ name makes this row a tab, and the last argument names window 12 as its page. The
    // next row has the same class number and edges but another name, so it must count as a control
    // and not as a tab.
    repo.add_control(268436310, 5, 40, 280, 10, 390, "General", "TAB_D_GENERAL", "", 12);
    repo.add_control(268436310, 5, 40, 280, 10, 390, "Type", "type_option");  // an option
    // Two windows share id 12 and differ in objid, which makes them variants of each other. The rc
    // link goes to the second one, so configuration 1 must show there and not on the first.
    repo.add_window(12, 268436312, 0, 200, 0, 300, "Customer - Address");
    repo.add_window(12, 268436412, 0, 200, 0, 350, "Customer - Address (international)");
    repo.add_rc_link(268436412, 1);
    repo.add_window(20, 268436320, 0, 560, 0, 880, "order entry");
    repo.add_window(nullptr, nullptr, 0, 10, 0, 10, "No keys");
    // A word stands where an edge should be a number. The row must still be listed, with width 0,
    // although its left and right edges are good.
    repo.add_window(40, 40, "wide", 10, 0, 10, "Small objid");
    settings.sources = {"repo"};
    repo.route(routing);
    // Names that are not routed are refused, so the tests reach this repository through its entry
    // and not through a fallback.
    routing.allow_unlisted = false;
  }

  // Builds a new catalogue for each call, so whatever a test changed in the settings or the
  // repository beforehand takes effect. The source of the query is overwritten.
  CatalogPage page(CatalogQuery query) {
    query.source = "repo";
    WindowCatalog catalog(settings, routing);
    return catalog.page(query);
  }

  static std::vector<std::string> titles(const CatalogPage& page) {
    std::vector<std::string> out;
    for (const StoredWindow& w : page.windows) {
      out.push_back(w.title);
    }
    return out;
  }

  RepoFixture repo;
  platform::settings::CatalogSettings settings;
  platform::data::DataRouting routing;
};

TEST_F(WindowCatalogTest, CountsControlsTabsVariantsAndConfigurations) {
  CatalogPage all = page({});
  ASSERT_EQ(all.total, 6u);
  // The map points into all.windows, so the page has to stay alive and unchanged while the map is
  // used.
  std::map<std::string, const StoredWindow*> by_title;
  for (const StoredWindow& w : all.windows) {
    by_title[w.title] = &w;
  }
  const StoredWindow& customer = *by_title.at("Customer");
  // The label, the tab row and the option row are all counted. The edges are stored as top,
  // bottom, left, right, so 0, 300, 0, 400 gives 400 wide and 300 high.
  EXPECT_EQ(customer.controls, 3);
  EXPECT_EQ(customer.tab_pages, 1) << "only TAB_D_ rows are tabs";
  EXPECT_EQ(customer.width_px, 400);
  EXPECT_EQ(customer.height_px, 300);
  EXPECT_EQ(customer.launch_number(), 268436310);
  const StoredWindow& international = *by_title.at("Customer - Address (international)");
  EXPECT_EQ(international.variants, 2);
  EXPECT_EQ(international.configurations, std::vector<int32_t>{1});
  EXPECT_EQ(by_title.at("Customer - Address")->configurations, std::vector<int32_t>{});

  // Below 100000 an objid would be read as an id: such a window is opened by its id.
  EXPECT_EQ(by_title.at("Small objid")->launch_number(), 40);
  EXPECT_EQ(by_title.at("Small objid")->problem, "") << "a bad edge is the document's to report";
  EXPECT_EQ(by_title.at("Small objid")->width_px, 0);
  // With neither id nor objid there is nothing to open the window by, so the launch number is
  // empty and the problem says why.
  EXPECT_FALSE(by_title.at("No keys")->launch_number());
  EXPECT_NE(by_title.at("No keys")->problem, "");
}

struct SearchCase {
  std::string search;
  std::vector<std::string> titles;
};

TEST_F(WindowCatalogTest, SearchesTitlesInAnyCaseAndTheStartOfIds) {
  // Digits match from the start of an id or objid: "2684363" finds 268436310, 268436312 and
  // 268436320 but not 268436412. The percent sign and the quote must be taken literally, so they
  // find nothing.
  const SearchCase cases[] = {
      {"",
       {"Customer", "Customer - Address", "Customer - Address (international)", "order entry",
        "No keys", "Small objid"}},
      {"ADDRESS", {"Customer - Address", "Customer - Address (international)"}},
      {"Order", {"order entry"}},
      {"12", {"Customer - Address", "Customer - Address (international)"}},
      {"2684363", {"Customer", "Customer - Address", "order entry"}},
      {"%", {}},  // no text of a request is a pattern
      {"' or 1=1 --", {}},
  };
  for (const SearchCase& c : cases) {
    CatalogQuery query;
    query.search = c.search;
    query.sort = "title";
    std::vector<std::string> expected = c.titles;
    // The catalogue's title order is that of std::sort, by bytes, where capitals come before small
    // letters: "order entry" comes after "Small objid".
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(titles(page(query)), expected) << '"' << c.search << '"';
  }
}

TEST_F(WindowCatalogTest, SortsAndPages) {
  CatalogQuery query;
  // The two widest are 880 and 400. Pages count from 1, so with two per page the six windows fill
  // pages 1 to 3.
  query.sort = "width";
  query.descending = true;
  query.per_page = 2;
  CatalogPage first = page(query);
  EXPECT_EQ(first.matching, 6u);
  EXPECT_EQ(titles(first), (std::vector<std::string>{"order entry", "Customer"}));
  query.page = 3;
  EXPECT_EQ(page(query).windows.size(), 2u);
  query.page = 4;
  EXPECT_TRUE(page(query).windows.empty()) << "a page past the end is empty, not an error";

  query = {};
  query.sort = "id";  // a missing id sorts first
  EXPECT_EQ(titles(page(query)).front(), "No keys");
  // A sort name the catalogue does not know is refused with an exception instead of falling back
  // to some default order.
  query.sort = "password";
  EXPECT_THROW(page(query), std::invalid_argument);
}

TEST_F(WindowCatalogTest, NamesOnlyListedSources) {
  settings.sources = {"elsewhere"};
  EXPECT_THROW(WindowCatalog(settings, routing), std::invalid_argument);
  settings.sources = {"repo"};
  // The fixture has already routed this name to the SQLite repository. A server entry under the
  // same name gives it two meanings, and the constructor refuses to choose.
  routing.servers["repo"] = "Driver=FreeTDS;Server=x";
  EXPECT_THROW(WindowCatalog(settings, routing), std::invalid_argument) << "both kinds: ambiguous";
}

TEST_F(WindowCatalogTest, ARepositoryThatCannotBeReadRaises) {
  // The controls are counted by a query over this table. Its loss must raise an error and not
  // yield a page that shows every window with no controls.
  repo.exec("drop table table_control_db");
  EXPECT_THROW(page({}), std::runtime_error);
}

}  // namespace
}  // namespace host::catalog
