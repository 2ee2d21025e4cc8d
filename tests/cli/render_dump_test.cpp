// The dump of `lumara render`: its controls, members, queries and the screen settings.

#include <gtest/gtest.h>

#include <fstream>

#include "render_fixture.h"

namespace lumara::testing {
namespace {

// Checks the JSON that render prints for one small window holding a label and a text box: the
// controls and their properties, the member values, the traced queries and the effect of the
// screen options. Rows must be added and settings written before a run, because the child process
// reads them itself. Two parameterized classes reuse the same window, one for masking passwords in
// the connection string and one for converting pixels to twips. Positions in the repository are
// pixels, those in the dump are twips.
class RenderDumpTest : public RenderFixture {
 protected:
  RenderDumpTest() {
    repo.add_window(1, 1001, 0, 100, 0, 200, "Small");
    repo.add_control(1001, 0, 10, 30, 10, 110, "Name");
    repo.add_control(1001, 3, 10, 32, 120, 190, "", "name_field");
  }
};

TEST_F(RenderDumpTest, ListsDesignTimeControlsInTableOrderThenLoadedOnes) {
  CliResult r = render_launch("1|0|u||oracle|repo|");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  nlohmann::json dump = r.json();

  const std::vector<std::string> design_time{
      "Picture1(0)", "Picture2(0)",  "HScroll1",    "VScroll1",  "Command0",  "Command3",
      "Text1(0)",    "Label1(0)",    "Command1(0)", "Check1(0)", "Combo1(0)", "List1(0)",
      "Option1(0)",  "DataGrid1(0)", "Shape1(0)",   "Line1(0)",  "Dir1(0)",   "SSTab1(0)",
      "Label2(0)",   "Text2(0)",     "Command2(0)", "Check2(0)", "Combo2(0)", "List2(0)",
      "Option2(0)",  "DataGrid2(0)", "Shape2(0)",   "Line2(0)",  "Dir2(0)",   "SSTab2(0)"};
  std::vector<std::string> expected = design_time;
  // Loaded controls follow in the order the window's rows were added: the label first, then the
  // text box.
  expected.push_back("Label1(1)");
  expected.push_back("Text1(1)");
  EXPECT_EQ(display_names(dump), expected);

  // A control that is not in an array has a null index, while an array element keeps its number,
  // so Picture1(0) reports 0 and not null.
  const nlohmann::json& bar = control_of(dump, "HScroll1");
  EXPECT_TRUE(bar.at("index").is_null());
  EXPECT_TRUE(bar.at("container").is_null());
  EXPECT_EQ(bar.at("class"), "HScrollBar");
  EXPECT_EQ(control_of(dump, "Picture1(0)").at("index"), 0);

  const nlohmann::json& label = control_of(dump, "Label1(1)");
  EXPECT_EQ(label.at("class"), "Label");
  EXPECT_EQ(label.at("container"), "Picture1(0)");
  EXPECT_EQ(label.at("props").at("Caption"), "Name");
  EXPECT_EQ(label.at("props").at("Top"), 150);
  EXPECT_EQ(label.at("props").at("Visible"), true);
  const nlohmann::json& text = control_of(dump, "Text1(1)");
  EXPECT_EQ(text.at("class"), "TextBox");
  EXPECT_EQ(text.at("props").at("Text"), "name_field");

  EXPECT_EQ(dump.at("message_boxes"), nlohmann::json::array());
  EXPECT_EQ(dump.at("members").at("label1_count"), 1);
  EXPECT_EQ(dump.at("members").at("text1_count"), 1);
  // This is 1 although Label2(0) is the sole Label2 in the list above, so the member is not a
  // count of loaded controls.
  EXPECT_EQ(dump.at("members").at("label2_count"), 1);
  // The queries key belongs to runs with --trace-sql, which this one did not ask for.
  EXPECT_FALSE(dump.contains("queries"));
  EXPECT_TRUE(!dump.contains("unhandled") || dump.at("unhandled").empty());
}

TEST_F(RenderDumpTest, ClassesAreThePlatformNames) {
  nlohmann::json dump = render_launch("1|0|u||oracle|repo|").json();
  // The design-time elements are enough here, since they are dumped whether or not a row uses
  // their kind.
  const std::vector<std::pair<std::string, std::string>> classes{
      {"Picture1(0)", "PictureBox"},  {"VScroll1", "VScrollBar"},   {"Command0", "CommandButton"},
      {"Check1(0)", "CheckBox"},      {"Combo1(0)", "ComboBox"},    {"List1(0)", "ListBox"},
      {"Option1(0)", "OptionButton"}, {"DataGrid1(0)", "DataGrid"}, {"Shape1(0)", "Shape"},
      {"Line1(0)", "Line"},           {"Dir1(0)", "DirListBox"},    {"SSTab1(0)", "TabControl"}};
  for (const auto& [name, cls] : classes) {
    EXPECT_EQ(control_of(dump, name).at("class"), cls) << name;
  }
}

TEST_F(RenderDumpTest, TraceSqlListsEveryQueryExactlyAsOpened) {
  // The 77 links the added control to its value item and shows up again in the third query.
  repo.add_control(1001, 13, 40, 90, 10, 190, "", "lines", "", 0, 77);
  repo.add_value_item(77, "Article", 80);

  nlohmann::json by_id = render({"--trace-sql", "--launch", "1|0|u||oracle|repo|"}).json();
  EXPECT_EQ(by_id.at("queries"),
            nlohmann::json::array(
                {"select top_c, bottom_c, left_c, right_c, title, objid, ver_customer from "
                 "table_window_db where id = 1",
                 "select top_c, bottom_c, left_c, right_c, title, intval4, name, vlink_name, type, "
                 "objid from table_control_db where control2window_db = 1001",
                 "select value2, intval3 from table_value_item where value2control_db = 77"}));

  // Window number 1 is looked up by id, but 100000 by objid. No window here has that objid, so the
  // run stops after one query.
  nlohmann::json by_objid = render({"--trace-sql", "--launch", "100000|0|u||oracle|repo|"}).json();
  EXPECT_EQ(by_objid.at("queries"),
            nlohmann::json::array({"select top_c, bottom_c, left_c, right_c, title, objid, "
                                   "ver_customer from table_window_db where objid = 100000"}));
}

struct MaskCase {
  std::string launch;
  std::string conn_str;
};

class ConnStrMasking : public RenderDumpTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(ConnStrMasking, ShowsThePasswordAsStarsAndNowhereElse) {
  // The sql case names repo as a server, not a data source, so the same database is listed under
  // [servers] too.
  write_settings("[servers.repo]\nodbc = \"" + repo.odbc_connection_string() + "\"\n");
  CliResult r = render({"--trace-sql", "--launch", GetParam().launch});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.json().at("members").at("conn_str"), GetParam().conn_str);
  EXPECT_EQ(r.out.find("Zq7-secret"), std::string::npos);
  EXPECT_EQ(r.err.find("Zq7-secret"), std::string::npos);
}

// An empty password is shown as stars too, so the dump does not tell whether one was given. The
// sql case also carries db1 through to Initial Catalog.
INSTANTIATE_TEST_SUITE_P(
    Logins, ConnStrMasking,
    ::testing::Values(
        MaskCase{"1|0|u|Zq7-secret|oracle|repo|",
                 "User Id=u;Password=***;Data Source=repo;Provider=MSDAORA"},
        MaskCase{"1|0|u||oracle|repo|", "User Id=u;Password=***;Data Source=repo;Provider=MSDAORA"},
        MaskCase{"1|0|u|Zq7-secret|sql|repo|db1",
                 "User Id=u;Password=***;Provider=SQLOLEDB;server=repo;Initial Catalog=db1"}));

struct ScreenCase {
  std::string settings;  // extra TOML
  std::vector<std::string> args;
  double label_top;   // 10 px
  double label_left;  // 10 px
};

class ScreenFactors : public RenderDumpTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenFactors, ConvertPixelsWithTwipsPerPixelOfTheDpi) {
  write_settings(GetParam().settings);
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"--launch", "1|0|u||oracle|repo|"});
  CliResult r = render(args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  nlohmann::json dump = r.json();
  const nlohmann::json& props = control_of(dump, "Label1(1)").at("props");
  EXPECT_EQ(props.at("Top"), GetParam().label_top);
  EXPECT_EQ(props.at("Left"), GetParam().label_left);
}

// Twips per pixel are 1440 / dpi, so 10 pixels give 150 at 96 dpi, 120 at 120 and 100 at 144. The
// last two cases show that the settings file can set the dpi and that --dpi wins over it.
INSTANTIATE_TEST_SUITE_P(
    Dpi, ScreenFactors,
    ::testing::Values(ScreenCase{"", {}, 150, 150}, ScreenCase{"", {"--dpi", "120"}, 120, 120},
                      ScreenCase{"", {"--dpi", "144"}, 100, 100},
                      ScreenCase{"[screen]\ndpi = 120\n", {}, 120, 120},
                      ScreenCase{"[screen]\ndpi = 120\n", {"--dpi", "96"}, 150, 150}));

TEST_F(RenderDumpTest, ClientSizeIsTheAreaTheScrollBarsAreArrangedIn) {
  nlohmann::json plain = render_launch("1|0|u||oracle|repo|").json();
  // The window is 200 by 100 pixels, or 3000 by 1500 twips, and fits, so both bars sit just
  // outside the client area and their positions show its size.
  EXPECT_EQ(control_of(plain, "HScroll1").at("props").at("Top"), 9000);
  EXPECT_EQ(control_of(plain, "HScroll1").at("props").at("Width"), 12000);
  EXPECT_EQ(control_of(plain, "VScroll1").at("props").at("Left"), 12000);

  nlohmann::json sized =
      render({"--client-size", "20000x10000", "--launch", "1|0|u||oracle|repo|"}).json();
  EXPECT_EQ(control_of(sized, "HScroll1").at("props").at("Top"), 10000);
  EXPECT_EQ(control_of(sized, "HScroll1").at("props").at("Width"), 20000);
  EXPECT_EQ(control_of(sized, "VScroll1").at("props").at("Left"), 20000);
}

TEST_F(RenderDumpTest, AddressIsUsedAsTyped) {
  // "%3F" marks the query text as "?" does; the launch option is the "?p=" form of it.
  nlohmann::json dump =
      render({"--address", "http://intranet/forms/view%3F1|0|u||oracle|repo|"}).json();
  EXPECT_TRUE(has_control(dump, "Label1(1)"));
  // Without a query part the control shows its test panel, with Command0 visible and the default
  // number filled in.
  nlohmann::json panel = render({"--address", "http://intranet/forms/view"}).json();
  EXPECT_EQ(control_of(panel, "Command0").at("props").at("Visible"), true);
  EXPECT_EQ(control_of(panel, "Text1(0)").at("props").at("Text"), "268436304");
}

TEST_F(RenderDumpTest, OutWritesTheDumpToAFile) {
  std::filesystem::path out = dir.path() / "dump.json";
  CliResult r = render({"--out", out.string(), "--launch", "1|0|u||oracle|repo|"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // With --out, standard output stays empty, so json() cannot be used and the file is parsed
  // instead.
  EXPECT_TRUE(r.out.empty());
  std::ifstream in(out);
  nlohmann::json dump = nlohmann::json::parse(in);
  EXPECT_TRUE(has_control(dump, "Text1(1)"));
}

}  // namespace
}  // namespace lumara::testing
