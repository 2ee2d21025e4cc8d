// The demo repository made by `lumara repo init-demo` and the demo settings.

#include <gtest/gtest.h>

#include <set>

#include "render_fixture.h"

namespace lumara::testing {
namespace {

// The repository is made once and shared by the suite's tests. A test that makes its own must use
// another file name, as the last one here does with again.db, or later tests would read its data.
class DemoRepositoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    CliResult made =
        run_lumara({"repo", "init-demo", "--out", (dir_->path() / "demo.db").string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    // Database=demo.db is relative and run_lumara keeps this process's working directory, so
    // drawing works only when the path is resolved against the folder of the settings file.
    dir_->write("demo.toml",
                "[test_panel]\nuser_name = \"demo\"\nserver = \"demo\"\n"
                "[data_sources.demo]\nodbc = \"Driver=SQLite3;Database=demo.db\"\n");
  }
  // Deleting the TempDir also removes demo.db and demo.toml from the disk, so this must wait for
  // the suite's last test.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static CliResult render(const std::string& launch, std::vector<std::string> events = {}) {
    std::vector<std::string> args{"render", "--settings", (dir_->path() / "demo.toml").string(),
                                  "--launch", launch};
    // Each event becomes its own --event pair, in the order given. An event such as "tab SSTab1(0)
    // 1" stays one argument, spaces included.
    for (std::string& event : events) {
      args.insert(args.end(), {"--event", std::move(event)});
    }
    return run_lumara(args);
  }

  // Collects the captions of the labels drawn on the current tab page, leaving out Label2(0). They
  // keep the dump's order, so comparing two results compares the order too.
  static std::vector<std::string> page_captions(const nlohmann::json& dump) {
    std::vector<std::string> out;
    for (const nlohmann::json& c : dump.at("controls")) {
      if (c.at("name") == "Label2" && c.at("index") != 0) {
        out.push_back(c["props"]["Caption"]);
      }
    }
    return out;
  }

  static TempDir* dir_;
};

TempDir* DemoRepositoryTest::dir_ = nullptr;

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(DemoRepositoryTest, TabbedCustomerWindowDrawsItsFirstPageAndScrolls) {
  // The items are window id 10, resource configuration 0, user demo, an empty password, oracle and
  // the data source demo, which must be a name listed in demo.toml.
  CliResult r = render("10|0|demo||oracle|demo|");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  nlohmann::json dump = r.json();
  const nlohmann::json& tabs = control_of(dump, "SSTab1(0)").at("props");
  EXPECT_EQ(tabs.at("TabCaptions"),
            nlohmann::json::array({"General", "Address", "Contacts", "Documents", "History"}));
  EXPECT_TRUE(contains(page_captions(dump), "Industry"));
  // Taller than the client area: the vertical bar is in sight, the horizontal one is not.
  EXPECT_LT(control_of(dump, "VScroll1").at("props").at("Left").get<double>(), 12000);
  // A Top of 9000 puts the bar at the lower edge, out of sight; the order window's test expects a
  // smaller value when the bar is needed.
  EXPECT_EQ(control_of(dump, "HScroll1").at("props").at("Top"), 9000);
  EXPECT_EQ(dump.at("members").at("option1_count"), 3);
}

TEST_F(DemoRepositoryTest, ResourceConfigurationOneChangesTheAddressPage) {
  // Tab indexes count from 0, so 1 selects the second caption, Address. The two launch strings
  // differ only in the resource configuration.
  std::vector<std::string> plain =
      page_captions(render("10|0|demo||oracle|demo|", {"tab SSTab1(0) 1"}).json());
  std::vector<std::string> international =
      page_captions(render("10|1|demo||oracle|demo|", {"tab SSTab1(0) 1"}).json());
  EXPECT_TRUE(contains(plain, "Street"));
  EXPECT_FALSE(contains(plain, "Address line 2"));
  EXPECT_TRUE(contains(international, "Address line 2"));
  // Pages without a variant look the same under either configuration.
  EXPECT_EQ(page_captions(render("10|0|demo||oracle|demo|").json()),
            page_captions(render("10|1|demo||oracle|demo|").json()));
}

TEST_F(DemoRepositoryTest, HistoryTabDrawsTheChangesPage) {
  CliResult r = render("10|0|demo||oracle|demo|", {"tab SSTab1(0) 4"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  nlohmann::json dump = r.json();
  // Errors met while drawing show up in the dump as message boxes, so an empty array means the
  // page was drawn without one.
  EXPECT_EQ(dump.at("message_boxes"), nlohmann::json::array());
  EXPECT_TRUE(contains(page_captions(dump), "Change type"));
  const nlohmann::json& columns = control_of(dump, "DataGrid2(2)").at("props").at("Columns");
  // The size has to be asserted first: indexing a const JSON array past its end is undefined
  // behaviour, and columns[5] needs six entries.
  ASSERT_EQ(columns.size(), 6u);
  EXPECT_EQ(columns[5].at("Caption"), "New value");
}

// The bulk check draws every demo window and every tab of each, and none of them fails.
TEST_F(DemoRepositoryTest, CheckPrintsEveryWindowAndExitsZero) {
  CliResult r = run_lumara(
      {"check", "--settings", (dir_->path() / "demo.toml").string(), "--source", "demo"});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  for (const char* title : {"Customer search", "Customer - Address (international)",
                            "Customer - History", "Order entry", "Customer (compact)"}) {
    EXPECT_NE(r.out.find(title), std::string::npos) << r.out;
  }
  // The count covers the whole demo repository, so adding or removing a demo window means changing
  // this line.
  EXPECT_NE(r.out.find("demo: 10 windows, 0 failed"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
}

TEST_F(DemoRepositoryTest, ContactsPageHasANestedStripAndOptionButtons) {
  nlohmann::json dump = render("10|0|demo||oracle|demo|", {"tab SSTab1(0) 2"}).json();
  const nlohmann::json& strip = control_of(dump, "SSTab2(0)").at("props");
  EXPECT_EQ(strip.at("Visible"), true);
  EXPECT_EQ(strip.at("TabCaptions"),
            nlohmann::json::array({"People", "Departments", "Former contacts"}));
  EXPECT_TRUE(has_control(dump, "Option2(4)"));
  EXPECT_EQ(control_of(dump, "DataGrid2(2)").at("props").at("Columns").size(), 5u);
}

TEST_F(DemoRepositoryTest, EveryControlKindAppearsInTheDemoWindows) {
  std::set<std::string> classes;
  auto collect = [&](const CliResult& r) {
    // ASSERT_NE returns from the lambda only, so after a failure the test goes on with the
    // remaining renders.
    ASSERT_NE(r.exit_code, 4) << r.err;
    nlohmann::json dump = r.json();
    for (const nlohmann::json& c : dump.at("controls")) {
      // A control without an index has null here, and null != 0 is true, so it needs its own
      // check. Label1(1) can count, while SSTab1(0) and HScroll1 cannot, which is why the expected
      // set has no tab strip or scroll bar.
      bool loaded = !c.at("index").is_null() && c.at("index") != 0;
      if (loaded && c.at("props").value("Visible", false)) {
        classes.insert(c["class"]);
      }
    }
  };
  // Five passes, one for each tab of window 10, since a render shows the page of one tab only.
  for (int tab = 0; tab < 5; ++tab) {
    collect(render("10|1|demo||oracle|demo|", {"tab SSTab1(0) " + std::to_string(tab)}));
  }
  collect(render("20|0|demo||oracle|demo|"));
  collect(render("30|0|demo||oracle|demo|"));
  // The sets must be equal, so a kind that disappears and a kind that is new both fail the test.
  EXPECT_EQ(classes, (std::set<std::string>{"Label", "TextBox", "CommandButton", "CheckBox",
                                            "ComboBox", "ListBox", "OptionButton", "DataGrid",
                                            "Shape", "Line", "DirListBox"}));
}

TEST_F(DemoRepositoryTest, OrderWindowIsWiderThanTheClientArea) {
  nlohmann::json dump = render("20|0|demo||oracle|demo|").json();
  EXPECT_LT(control_of(dump, "HScroll1").at("props").at("Top").get<double>(), 9000);
  const nlohmann::json& columns = control_of(dump, "DataGrid1(1)").at("props").at("Columns");
  ASSERT_EQ(columns.size(), 8u);
  EXPECT_EQ(columns[0].at("Caption"), "Pos.");
  // Widths are in twips, 15 to a pixel: 250 pixels give 3750.
  EXPECT_EQ(columns[2].at("Width"), 250 * 15);
}

TEST_F(DemoRepositoryTest, TestPanelDrawsTheCustomerSearchWindow) {
  // No launch string is given: the click on Command0 in the test panel starts the drawing, with
  // the user and server from [test_panel] in demo.toml.
  CliResult r = run_lumara({"render", "--settings", (dir_->path() / "demo.toml").string(),
                            "--address", "http://localhost/form", "--event", "click Command0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  nlohmann::json dump = r.json();
  EXPECT_EQ(control_of(dump, "Command1(1)").at("props").at("Caption"), "Search");
  // The mask is expected even though demo.toml sets no password.
  EXPECT_EQ(dump.at("members").at("conn_str"),
            "User Id=demo;Password=***;Data Source=demo;Provider=MSDAORA");
}

TEST_F(DemoRepositoryTest, InitDemoReplacesAnExistingFileOrMakesItsFolder) {
  dir_->write("again.db", "not a database");
  // The first name already holds text that is no database, and the second lies in folders that do
  // not exist yet.
  for (const char* name : {"again.db", "new/folder/again.db"}) {
    SCOPED_TRACE(name);
    CliResult r = run_lumara({"repo", "init-demo", "--out", (dir_->path() / name).string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // write truncates, so each pass points again.toml at the file just made, and the render below
    // shows that it is a usable repository.
    dir_->write(
        "again.toml",
        std::string("[data_sources.demo]\nodbc = \"Driver=SQLite3;Database=") + name + "\"\n");
    CliResult drawn = run_lumara({"render", "--settings", (dir_->path() / "again.toml").string(),
                                  "--launch", "30|0|demo||oracle|demo|"});
    EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
  }
}

TEST(DemoSettings, ShippedFileReadsCleanlyAndRoutesTheDemoDataSourceOnly) {
  std::string settings = std::string(LUMARA_SOURCE_DIR) + "/demo/lumara.toml";
  // A launch string of two items draws nothing and touches no database.
  CliResult r = run_lumara({"render", "--settings", settings, "--launch", "1|2"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  CliResult other =
      run_lumara({"render", "--settings", settings, "--launch", "1|0|demo||oracle|not_listed|"});
  // This launch string is complete but names a source the settings do not list, so it ends with 3
  // where the short one ended with 0.
  EXPECT_EQ(other.exit_code, 3) << other.err;
}

}  // namespace
}  // namespace lumara::testing
