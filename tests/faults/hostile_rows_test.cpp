// Repository rows that no well-behaved application writes: nulls, texts and out-of-range
// numbers in numeric columns, huge and hostile titles, more rows than a counter can number,
// and duplicated windows. Each ends in at most one box and keeps what was drawn before it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/web/protocol/change_writer.h"
#include "platform/forms/controls.h"
#include "support/document_fixture.h"

namespace lumara::testing {
namespace {

using ::testing::ElementsAre;

// A value to store in a numeric column and the box it must lead to. The box text is compared
// whole, so a change of wording fails the test as well as a change of error kind.
struct BadValue {
  const char* name;
  SqlValue value;
  const char* box;
};

// The range is that of a signed 16-bit number, -32768 to 32767: 40000 is well above it, and -32769
// is just one below. An empty text counts as a text that does not convert, not as null and not as
// zero.
const BadValue kBadSmallInts[] = {
    {"Null", kNull, "Error Invalid use of Null"}, {"Text", "twelve", "Error Type mismatch"},
    {"EmptyText", "", "Error Type mismatch"},     {"Above16Bits", 40000, "Error Overflow"},
    {"Below16Bits", -32769, "Error Overflow"},    {"HugeReal", 1e300, "Error Overflow"},
};
// These columns take 32 bits, so 40000 would be fine here. The first whole number that fails is
// 2147483648, one more than 2147483647.
const BadValue kBadIds[] = {
    {"Null", kNull, "Error Invalid use of Null"},
    {"Text", "id", "Error Type mismatch"},
    {"Above32Bits", int64_t{2147483648}, "Error Overflow"},
    {"HugeReal", -1e300, "Error Overflow"},
};

struct ColumnCase {
  std::string name;
  bool in_window;  // a column of the window row, else of a control row
  std::string column;
  BadValue bad;
};

// Crosses columns with bad values. Four edge columns in two tables with 6 values give 48 cases,
// "type" adds 6, and three id columns with 4 values add 12, so 66 in all.
std::vector<ColumnCase> column_cases() {
  std::vector<ColumnCase> cases;
  // The values parameter is generic because the two tables differ in length and are passed as
  // arrays. The built name, such as "Window_top_c_Null", becomes the test's name, so it must be
  // unique and hold only letters, digits and underscores.
  auto add = [&](bool in_window, const char* column, const auto& values) {
    for (const BadValue& bad : values) {
      cases.push_back({std::string(in_window ? "Window_" : "Control_") + column + "_" + bad.name,
                       in_window, column, bad});
    }
  };
  for (const char* column : {"top_c", "bottom_c", "left_c", "right_c"}) {
    add(true, column, kBadSmallInts);
    add(false, column, kBadSmallInts);
  }
  add(false, "type", kBadSmallInts);
  add(true, "objid", kBadIds);
  add(false, "objid", kBadIds);
  add(false, "intval4", kBadIds);
  return cases;
}

// Without this, googletest would print the parameter as raw bytes.
void PrintTo(const ColumnCase& c, std::ostream* out) {
  *out << c.name;
}

class BadNumberTest : public ::testing::TestWithParam<ColumnCase> {};

// Stores good rows first, then spoils one column of one row and draws. Two controls are needed to
// tell a drawing that stops at the bad row from one that loses the rows before it.
TEST_P(BadNumberTest, EndsTheDrawingWithOneBoxAndKeepsTheRowsBefore) {
  const ColumnCase& c = GetParam();
  RepoFixture repo;
  FakeSite site;
  site.route(repo);
  repo.add_window(1, 501, 0, 200, 0, 300);
  repo.add_control(501, 0, 10, 25, 10, 100, "before");
  repo.add_control(501, 0, 30, 45, 10, 100, "hostile");
  const std::string table = c.in_window ? "table_window_db" : "table_control_db";
  // The control is picked by its title, so the "before" row keeps its good values.
  const std::string key = c.in_window ? "id = 1" : "title = 'hostile'";
  repo.exec("update " + table + " set " + c.column + " = " + c.bad.value.literal() + " where " +
            key);
  DocumentHarness document(site, repo);

  // The call returns 0 even though the drawing fails; the error shows only in the box and in the
  // missing "done" tag.
  EXPECT_EQ(document.view_form(ViewFormCall(1)), 0);

  EXPECT_THAT(site.message_box_texts(), ElementsAre(c.bad.box));
  EXPECT_NE(document.control("Picture1(0)").tag(), "done");
  // A bad window row fails before any control is drawn, so not even the first label exists. A bad
  // control row fails at the second label and leaves the first in place.
  if (c.in_window) {
    EXPECT_EQ(document.find("Label1(1)"), nullptr);
  } else {
    EXPECT_EQ(document.control("Label1(1)").caption(), "before");
    EXPECT_EQ(document.find("Label1(2)"), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, BadNumberTest, ::testing::ValuesIn(column_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(BadValueItemTest, GridColumnWidthThatDoesNotConvertEndsTheDrawing) {
  for (const BadValue& bad : kBadSmallInts) {
    SCOPED_TRACE(bad.name);
    // A new repository and site for each value, so the one box expected below cannot come from an
    // earlier round.
    RepoFixture repo;
    FakeSite site;
    site.route(repo);
    repo.add_window(1, 501, 0, 200, 0, 300);
    // The last argument, 902, ties this grid to the value item added next, whose bad number is the
    // column width.
    repo.add_control(501, 13, 10, 90, 10, 200, "", "", "", 0, 902);
    repo.add_value_item(902, "width", bad.value);
    DocumentHarness document(site, repo);
    document.view_form(ViewFormCall(1));
    EXPECT_THAT(site.message_box_texts(), ElementsAre(bad.box));
  }
}

// Numbers stored as texts, with blanks around them or halves to round, are still numbers.
TEST(ForgivingNumberTest, TextsHoldingNumbersAreRead) {
  RepoFixture repo;
  FakeSite site;
  site.route(repo);
  // The blanks, the fractions and the plain numbers are all passed as texts, in the window row and
  // in the control row alike.
  repo.add_window(" 1 ", "501", "0", " 200", "0.4", "300.5");
  repo.add_control("501", " 0 ", "10.5", "25", "11.5", "100", "label");
  DocumentHarness document(site, repo);
  document.view_form(ViewFormCall(1));
  // The text after << is evaluated only when the check fails, so the first box is not read from an
  // empty list.
  EXPECT_TRUE(site.message_boxes().empty()) << site.message_boxes()[0].text;
  auto& label = document.control("Label1(1)");
  // Halves go to the even neighbour, and each stored unit becomes 15 in the control: 10 * 15 =
  // 150, 12 * 15 = 180, and a width of (300 - 0) * 15 = 4500.
  EXPECT_EQ(label.top(), 150);                               // 10.5 rounds to 10
  EXPECT_EQ(label.left(), 180);                              // 11.5 rounds to 12
  EXPECT_EQ(document.control("Picture1(0)").width(), 4500);  // 300.5 -> 300, 0.4 -> 0
}

// Titles are shown as given, however long and whatever they hold.
TEST(HostileTitleTest, LabelsAndTabsShowTheStoredTextUnchanged) {
  const std::string markup = "<img src=x onerror=alert(1)><script>alert(2)</script>&amp;";
  // Holds no zero byte, which would end the text early when the string is built from a literal.
  const std::string control_characters = std::string("a\x01\x07\tb\r\n\x1b[31mc\x7f");
  const std::string megabyte(1 << 20, 'M');
  RepoFixture repo;
  FakeSite site;
  site.route(repo);
  repo.add_window(1, 1001, 0, 400, 0, 600, markup);
  repo.add_control(1001, 0, 10, 25, 10, 100, markup);
  repo.add_control(1001, 0, 30, 45, 10, 100, control_characters);
  repo.add_control(1001, 0, 50, 65, 10, 100, megabyte);
  repo.add_control(1001, 3, 70, 85, 10, 100, "", markup);
  // The 12 names the window that fills the tab page. That window's label is found as Label2, apart
  // from the Label1 controls of the main view.
  repo.add_control(1001, 5, 100, 300, 10, 410, markup, "TAB_D_page", "", 12);
  repo.add_window(12, 1012, 0, 100, 0, 100, markup);
  repo.add_control(1012, 0, 5, 20, 5, 95, control_characters);
  DocumentHarness document(site, repo);

  document.view_form(ViewFormCall(1));

  // Cut to 200 characters, as a box that quoted the megabyte title would flood the test log.
  EXPECT_TRUE(site.message_boxes().empty()) << site.message_boxes()[0].text.substr(0, 200);
  EXPECT_EQ(document.control("Label1(1)").caption(), markup);
  EXPECT_EQ(document.control("Label1(2)").caption(), control_characters);
  EXPECT_EQ(document.control("Label1(3)").caption(), megabyte);
  EXPECT_EQ(document.control("Text1(1)").text(), markup);
  EXPECT_EQ(document.control("Label2(2)").caption(), control_characters);
  EXPECT_EQ(document.control("Picture1(0)").tag(), "done");
  // Every change still makes valid JSON for the browser.
  for (const platform::forms::Change& change : site.changes()) {
    // A new string for each change, because two records in one string would not parse as a single
    // JSON value. A change may write no record, and an empty text is not valid JSON, so those are
    // skipped. The parser rejects raw control characters inside strings, so this also checks that
    // the titles above were escaped.
    std::string record;
    host::web::write_change_record(change, record);
    if (!record.empty()) {
      EXPECT_TRUE(nlohmann::json::accept(record)) << record.substr(0, 200);
    }
  }
}

// A tab page window stored twice: the first row is drawn, once.
TEST(DuplicateWindowTest, TabPageUsesTheFirstOfTwoWindowRows) {
  RepoFixture repo;
  FakeSite site;
  site.route(repo);
  repo.add_window(1, 1001, 0, 400, 0, 600);
  repo.add_control(1001, 5, 100, 300, 10, 410, "tab", "TAB_D_page", "", 12);
  repo.add_window(12, 1012, 0, 100, 0, 100);
  // Same window id, 12, but another object id, so each row has its own label and the caption tells
  // which one was drawn.
  repo.add_window(12, 1013, 0, 100, 0, 100);
  repo.add_control(1012, 0, 5, 20, 5, 95, "first");
  repo.add_control(1013, 0, 5, 20, 5, 95, "second");
  DocumentHarness document(site, repo);
  document.view_form(ViewFormCall(1));
  EXPECT_TRUE(site.message_boxes().empty());
  EXPECT_EQ(document.control("Label2(2)").caption(), "first");
  // A second label here would mean that both rows were drawn.
  EXPECT_EQ(document.find("Label2(3)"), nullptr);
}

}  // namespace
}  // namespace lumara::testing
