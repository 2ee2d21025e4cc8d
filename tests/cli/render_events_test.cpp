// Scripted events of `lumara render`: the test panel, typing, scrolling and tab selection.

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace lumara::testing {
namespace {

class RenderEventsTest : public RenderFixture {
 protected:
  RenderEventsTest() {
    // Window 1 is wider than the client area (1000 px = 15000 twips) and has two tabs.
    repo.add_window(1, 1001, 0, 400, 0, 1000, "Tabbed");
    repo.add_control(1001, 0, 10, 30, 10, 110, "Header");
    repo.add_control(1001, 5, 50, 350, 10, 700, "First", "TAB_D_FIRST", "", 2);
    repo.add_control(1001, 5, 50, 350, 10, 700, "Second", "TAB_D_SECOND", "", 3);
    repo.add_window(2, 1002, 0, 300, 0, 600, "First page");
    repo.add_control(1002, 0, 10, 30, 10, 110, "On the first page");
    repo.add_window(3, 1003, 0, 300, 0, 600, "Second page");
    repo.add_control(1003, 0, 10, 30, 10, 110, "On the second page");
    repo.add_window(4, 268436304, 0, 100, 0, 200, "Test panel window");
    repo.add_control(268436304, 4, 10, 36, 10, 110, "Search");
  }

  void write_test_panel_settings() {
    write_settings(
        "[test_panel]\nuser_name = \"tester\"\npassword_env = \"LUMARA_CLI_TEST_PANEL_PW\"\n"
        "server = \"repo\"\n");
  }
};

TEST_F(RenderEventsTest, TabSelectionDrawsThatTabsWindowIntoThePage) {
  CliResult r = render_launch("1|0|u||oracle|repo|", {"tab SSTab1(0) 1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  nlohmann::json dump = r.json();
  EXPECT_EQ(control_of(dump, "SSTab1(0)").at("props").at("Tab"), 1);
  const nlohmann::json& page_label = control_of(dump, "Label2(2)");
  EXPECT_EQ(page_label.at("props").at("Caption"), "On the second page");
  EXPECT_EQ(page_label.at("container"), "Picture2(0)");
  EXPECT_FALSE(has_control(dump, "Label2(3)"));
}

TEST_F(RenderEventsTest, EventsRunInTheOrderGiven) {
  nlohmann::json back =
      render_launch("1|0|u||oracle|repo|", {"tab SSTab1(0) 1", "tab SSTab1(0) 0"}).json();
  EXPECT_EQ(control_of(back, "Label2(2)").at("props").at("Caption"), "On the first page");
}

TEST_F(RenderEventsTest, ScrollingMovesTheMainView) {
  nlohmann::json dump = render_launch("1|0|u||oracle|repo|", {"scroll HScroll1 600"}).json();
  EXPECT_EQ(control_of(dump, "HScroll1").at("props").at("Value"), 600);
  EXPECT_EQ(control_of(dump, "Picture1(0)").at("props").at("Left"), -600);
}

TEST_F(RenderEventsTest, TestPanelDrawsTheTypedWindowWithTheLoginFromTheSettings) {
  write_test_panel_settings();
  CliResult r = render({"--address", "http://localhost/form", "--event", "type Text1(0) 2",
                        "--event", "click Command3"},
                       {{"LUMARA_CLI_TEST_PANEL_PW", "Pw-from-env-81"}});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  nlohmann::json dump = r.json();
  EXPECT_EQ(control_of(dump, "Label1(1)").at("props").at("Caption"), "On the first page");
  EXPECT_EQ(control_of(dump, "Command0").at("props").at("Visible"), false);
  EXPECT_EQ(dump.at("members").at("conn_str"),
            "User Id=tester;Password=***;Data Source=repo;Provider=MSDAORA");
  EXPECT_EQ(r.out.find("Pw-from-env-81"), std::string::npos);
  EXPECT_EQ(r.err.find("Pw-from-env-81"), std::string::npos);
}

TEST_F(RenderEventsTest, TestPanelDefaultNumberIsLookedUpByObjid) {
  write_test_panel_settings();
  CliResult r =
      render({"--trace-sql", "--address", "http://localhost/form", "--event", "click Command0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  nlohmann::json dump = r.json();
  EXPECT_EQ(control_of(dump, "Command1(1)").at("props").at("Caption"), "Search");
  EXPECT_EQ(dump.at("queries").at(0),
            "select top_c, bottom_c, left_c, right_c, title, objid, ver_customer from "
            "table_window_db where objid = 268436304");
}

}  // namespace
}  // namespace lumara::testing
