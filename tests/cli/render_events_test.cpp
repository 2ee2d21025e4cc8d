// Scripted events of `lumara render`: the test panel, typing, scrolling, tab selection, values
// the control refuses, and a page script's view_form call.

#include <gtest/gtest.h>

#include <algorithm>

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
    // Window 5 has one tab, then a label: drawn second on the same page, the tab lowers the
    // tab count under the current tab and the label finds Label1(1) already loaded.
    repo.add_window(5, 1005, 0, 200, 0, 500, "One tab");
    repo.add_control(1005, 5, 50, 150, 10, 400, "Only", "TAB_D_ONLY", "", 6);
    repo.add_control(1005, 0, 10, 30, 10, 110, "Not drawn");
    repo.add_window(6, 1006, 0, 300, 0, 600, "Only page");
    repo.add_control(1006, 4, 10, 30, 10, 110, "On the only page");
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

TEST_F(RenderEventsTest, ViewFormOnADrawnPageLowersTheTabsWithoutAClickAndStopsAtTheLabel) {
  CliResult r =
      render({"--trace-sql", "--launch", "1|0|u||oracle|repo|", "--event", "tab SSTab1(0) 1",
              "--event", "view_form 5|4|u|Pw-view-form-5|oracle|repo|"});
  ASSERT_EQ(r.exit_code, 3) << r.err;
  nlohmann::json dump = r.json();
  const nlohmann::json& strip = control_of(dump, "SSTab1(0)").at("props");
  EXPECT_EQ(strip.at("Tabs"), 1);
  EXPECT_EQ(strip.at("Tab"), 0);
  EXPECT_EQ(strip.at("TabCaptions"), nlohmann::json::array({"Only"}));
  EXPECT_EQ(strip.at("Tag"), "2|3|6");  // the tab list is never cleared
  // The page shows the new first tab's window, and no click looked up the old tab list's
  // first window again (it would unload the page and draw that window instead).
  EXPECT_EQ(control_of(dump, "Command2(2)").at("props").at("Caption"), "On the only page");
  const nlohmann::json& queries = dump.at("queries");
  auto second_view = std::find_if(queries.begin(), queries.end(), [](const nlohmann::json& q) {
    return q.get<std::string>().ends_with("from table_window_db where id = 5");
  });
  ASSERT_NE(second_view, queries.end());
  EXPECT_TRUE(std::none_of(second_view, queries.end(), [](const nlohmann::json& q) {
    return q.get<std::string>().ends_with("where id = 2");
  }));
  // The main view moved to the second window, whose label found Label1(1) already loaded.
  EXPECT_EQ(dump.at("message_boxes"), nlohmann::json::array({"Error Object already loaded"}));
  EXPECT_EQ(control_of(dump, "Picture1(0)").at("props").at("Width"), 7500);
  EXPECT_EQ(control_of(dump, "Label1(1)").at("props").at("Caption"), "Header");
  EXPECT_EQ(dump.at("members").at("cur_rc_objid"), 4);
  EXPECT_EQ(dump.at("members").at("conn_str"),
            "User Id=u;Password=***;Data Source=repo;Provider=MSDAORA");
  EXPECT_EQ(r.out.find("Pw-view-form-5"), std::string::npos);
  EXPECT_EQ(r.err.find("Pw-view-form-5"), std::string::npos);
}

TEST_F(RenderEventsTest, AMalformedViewFormIsAUsageErrorThatHidesThePassword) {
  CliResult r = render_launch("1|0|u||oracle|repo|", {"view_form 5|4|u|Pw-view-form-6|oracle"});
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_EQ(line_count(r.err), 1u) << r.err;
  EXPECT_EQ(r.err.find("Pw-view-form-6"), std::string::npos) << r.err;
}

struct RefusedCase {
  std::string event;
  std::string range;  // as the report names it
};

TEST_F(RenderEventsTest, AValueTheControlRefusesIsNotAppliedAndEndsWithStatusTwo) {
  // HScroll1 runs from 0 to 3000 (15000 twips of view in 12000 visible); two tabs: 0 to 1.
  const RefusedCase cases[] = {
      {"scroll HScroll1 99999", "HScroll1 takes 0 to 3000"},
      {"scroll HScroll1 -1", "HScroll1 takes 0 to 3000"},
      {"tab SSTab1(0) 9", "SSTab1(0) takes 0 to 1"},
      {"tab SSTab1(0) -1", "SSTab1(0) takes 0 to 1"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.event);
    CliResult r = render_launch("1|0|u||oracle|repo|", {"tab SSTab1(0) 1", c.event});
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    ASSERT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("\"" + c.event + "\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.range), std::string::npos) << r.err;
  }
  // The ends of the range are taken.
  CliResult r = render_launch("1|0|u||oracle|repo|", {"scroll HScroll1 3000", "tab SSTab1(0) 1"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

}  // namespace
}  // namespace lumara::testing
