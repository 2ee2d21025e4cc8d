// Reading repository rows with their conversions, from real SQLite and PostgreSQL rows that
// hold nulls, texts in numeric columns, fractions and values beyond 16 or 32 bits.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "lumara/repository/connect.h"
#include "lumara/repository/queries.h"
#include "lumara/repository/rows.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/runtime_error.h"
#include "support/repo_fixture.h"

namespace lumara::repository {
namespace {

using lumara::testing::kNull;
using lumara::testing::Repository;
using lumara::testing::SqlValue;
namespace rt = platform::runtime;

// A connection to the repository through the data layer, as view_form makes it.
class RepositoryReader {
 public:
  // The routing has to be in env_ before the connection is opened, since open_connection is given
  // env_ to work with. The type "oracle" makes "repo" the Data Source of the connection string.
  explicit RepositoryReader(const Repository& repo) {
    repo.route(env_.routing);
    connection_ = open_connection(
        build_connection_string(repo.user_name(), repo.password(), "oracle", "repo", ""), env_);
  }
  // Opens the query and runs read on its first row; returns the error number, 0 for none.
  int read_first(const platform::data::Query& query,
                 const std::function<void(platform::data::Recordset&)>& read) {
    // Opening happens outside the try block, so a failing query escapes to the test instead of
    // being returned as if it were a conversion error.
    platform::data::Recordset rs;
    rs.open(query, *connection_);
    EXPECT_FALSE(rs.eof()) << query.written();
    try {
      read(rs);
    } catch (const rt::RuntimeError& e) {
      return e.number();
    }
    return 0;
  }

 private:
  // Declared before connection_ and so destroyed after it: the environment outlives the connection
  // opened with it.
  platform::data::DataEnvironment env_;
  std::unique_ptr<platform::data::Connection> connection_;
};

// One column of a control row set to a stored value, and what reading the row gives.
struct ControlCase {
  const char* what;
  // Also the index into the values array of check_control_cases, which uses the same order.
  int column;  // 0 top_c .. 9 objid, as the control query lists them
  SqlValue stored;
  // When this is not 0, number and text are not compared, since the read gives no row.
  int error;           // 0: no error
  int64_t number = 0;  // the numeric column's working value
  std::string text;    // the text column's working value
};

// The cases for both databases. With texts_in_numbers it adds texts stored in numeric columns,
// which SQLite accepts and a PostgreSQL numeric column refuses at the insert. Halves go to the
// even neighbour: 2.5 gives 2, 3.5 gives 4. A null is an empty string in title, name and
// vlink_name but an error in the numeric columns tried.
std::vector<ControlCase> control_cases(bool texts_in_numbers) {
  std::vector<ControlCase> cases = {
      {"null title", 4, kNull, 0, 0, ""},
      {"null name", 6, kNull, 0, 0, ""},
      {"null vlink_name", 7, kNull, 0, 0, ""},
      {"number as title", 4, 12, 0, 0, "12"},
      {"null type", 8, kNull, rt::kInvalidUseOfNull, 0, ""},
      {"null top_c", 0, kNull, rt::kInvalidUseOfNull, 0, ""},
      {"null intval4", 5, kNull, rt::kInvalidUseOfNull, 0, ""},
      {"null objid", 9, kNull, rt::kInvalidUseOfNull, 0, ""},
      {"top_c 40000", 0, 40000, rt::kOverflow, 0, ""},
      {"right_c -32768", 3, -32768, 0, -32768, ""},
      {"bottom_c -32769", 1, -32769, rt::kOverflow, 0, ""},
      {"intval4 beyond 32 bits", 5, int64_t{3000000000}, rt::kOverflow, 0, ""},
      {"objid at 32-bit maximum", 9, 2147483647, 0, 2147483647, ""},
      {"type 2.5 rounds to even", 8, 2.5, 0, 2, ""},
      {"left_c 3.5 rounds to even", 2, 3.5, 0, 4, ""},
      {"top_c -0.5 rounds to even", 0, -0.5, 0, 0, ""},
  };
  if (texts_in_numbers) {
    cases.push_back({"text 12 in type", 8, "12", 0, 12, ""});
    cases.push_back({"text x in type", 8, "x", rt::kTypeMismatch, 0, ""});
    cases.push_back({"blank-padded text in top_c", 0, " 7 ", 0, 7, ""});
  }
  return cases;
}

// Widens the column to 64 bits so that 16-bit and 32-bit columns compare with the same number
// field. The text columns 4, 6 and 7 would give 0, so check_control_cases sends those to
// text_column.
int64_t numeric_column(const ControlRow& row, int column) {
  switch (column) {
    case 0:
      return row.top_c;
    case 1:
      return row.bottom_c;
    case 2:
      return row.left_c;
    case 3:
      return row.right_c;
    case 5:
      return row.intval4;
    case 8:
      return row.type;
    case 9:
      return row.objid;
  }
  return 0;
}

std::string text_column(const ControlRow& row, int column) {
  switch (column) {
    case 4:
      return row.title;
    case 6:
      return row.name;
    case 7:
      return row.vlink_name;
  }
  return "";
}

// Stores one row per case, each under a window number of its own from 1001 up, then reads them
// back in the same order. A row can thus be found by its window alone, even when its objid is the
// value under test.
void check_control_cases(Repository& repo, const std::vector<ControlCase>& cases) {
  int window = 1000;
  for (const ControlCase& c : cases) {
    // Built anew for each case, so that a row differs from valid defaults in a single column and
    // an error can come from that column alone.
    std::vector<SqlValue> values = {1, 2, 3, 4, "t", 5, "n", "v", 0, 6};
    values[c.column] = c.stored;
    ++window;
    // add_control takes its values in another order than the query lists them: type (8) comes
    // right after the window, and intval4 (5) and objid (9) come last.
    repo.add_control(window, values[8], values[0], values[1], values[2], values[3], values[4],
                     values[6], values[7], values[5], values[9]);
  }
  RepositoryReader reader(repo);
  // Starts again at 1000 so that the increments of this loop meet the same windows as those of the
  // first.
  window = 1000;
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.what);
    ControlRow row;
    int error = reader.read_first(controls_query(++window), [&](platform::data::Recordset& rs) {
      row = read_control_row(rs);
    });
    EXPECT_EQ(error, c.error);
    // After an error on either side there is no value worth comparing; a wrong error number has
    // already been recorded by the line above.
    if (error != 0 || c.error != 0) {
      continue;
    }
    if (c.column == 4 || c.column == 6 || c.column == 7) {
      EXPECT_EQ(text_column(row, c.column), c.text);
    } else {
      EXPECT_EQ(numeric_column(row, c.column), c.number);
    }
  }
}

TEST(ControlRowTest, ConversionsOfEachColumnOnSqlite) {
  lumara::testing::RepoFixture repo;
  check_control_cases(repo, control_cases(true));
}

TEST(ControlRowTest, ConversionsOfEachColumnOnPostgresql) {
  lumara::testing::PgRepoFixture repo;
  check_control_cases(repo, control_cases(false));
}

// PostgreSQL's numeric keeps every digit, and the driver hands it over as decimal text: the
// half is decided on those digits, where the nearest double would decide otherwise.
TEST(ControlRowTest, ExactNumericsNearAHalfRoundOnTheirDigitsOnPostgresql) {
  lumara::testing::PgRepoFixture repo;
  // The values are given as text to keep digits a double would lose. 3.49999999999999999 is 3.5 as
  // a double and would round to 4, but its digits give 3. At the limits the tie rule decides:
  // 32767.5 goes to the even 32768 and overflows, while -32768.5 goes to the even -32768 and fits.
  const std::vector<ControlCase> cases = {
      {"just above a half", 0, "2.50000000000000001", 0, 3, ""},
      {"just below a half", 0, "3.49999999999999999", 0, 3, ""},
      {"negative just beyond a half", 0, "-2.50000000000000001", 0, -3, ""},
      {"a half with trailing zeros", 2, "12.50000000000000000000", 0, 12, ""},
      {"a far digit decides", 3, "0.50000000000000000000000000000001", 0, 1, ""},
      {"a tie goes to even", 1, "3.5", 0, 4, ""},
      {"16-bit maximum from below", 0, "32767.49999999999999999", 0, 32767, ""},
      {"16-bit maximum plus a half", 0, "32767.5", rt::kOverflow, 0, ""},
      {"16-bit minimum minus a half", 0, "-32768.5", 0, -32768, ""},
      {"just beyond the 16-bit minimum", 0, "-32768.50000000000000001", rt::kOverflow, 0, ""},
      {"32-bit id just above a half", 9, "268436304.50000000000000001", 0, 268436305, ""},
      {"32-bit maximum from below", 5, "2147483647.49999999999999999", 0, 2147483647, ""},
      {"32-bit maximum plus a half", 5, "2147483647.5", rt::kOverflow, 0, ""},
      {"32-bit minimum minus a half", 9, "-2147483648.5", 0, INT32_MIN, ""},
      {"just beyond the 32-bit minimum", 9, "-2147483648.50000000000000001", rt::kOverflow, 0, ""},
  };
  check_control_cases(repo, cases);
}

// Every column has a different value, so two columns swapped in the query or in read_control_row
// would show up here.
TEST(ControlRowTest, ReadsEveryColumnInOrder) {
  lumara::testing::RepoFixture repo;
  repo.add_control(7, 13, 1, 2, 3, 4, "title", "name", "vlink", 123456, 654321);
  RepositoryReader reader(repo);
  ControlRow row;
  reader.read_first(controls_query(7), [&](auto& rs) { row = read_control_row(rs); });
  EXPECT_EQ(row.top_c, 1);
  EXPECT_EQ(row.bottom_c, 2);
  EXPECT_EQ(row.left_c, 3);
  EXPECT_EQ(row.right_c, 4);
  EXPECT_EQ(row.title, "title");
  EXPECT_EQ(row.intval4, 123456);
  EXPECT_EQ(row.name, "name");
  EXPECT_EQ(row.vlink_name, "vlink");
  EXPECT_EQ(row.type, 13);
  EXPECT_EQ(row.objid, 654321);
}

// The flag tells read_window_row whether the seventh column is there to read. Window 6 stores "v2"
// as its ver_customer, yet the field stays empty, because the tab query does not select that
// column. Null title and null ver_customer both read as empty strings.
TEST(WindowRowTest, ReadsTheSevenColumnsOrTheFirstSix) {
  lumara::testing::RepoFixture repo;
  repo.add_window(5, 268436304, 10, 20, 30, 40, "Kunde", kNull);
  repo.add_window(6, 9, 1, 2, 3, 4, kNull, "v2");
  RepositoryReader reader(repo);
  WindowRow w;
  reader.read_first(window_by_id_query(5), [&](auto& rs) { w = read_window_row(rs, true); });
  EXPECT_EQ(w.top_c, 10);
  EXPECT_EQ(w.bottom_c, 20);
  EXPECT_EQ(w.left_c, 30);
  EXPECT_EQ(w.right_c, 40);
  EXPECT_EQ(w.title, "Kunde");
  EXPECT_EQ(w.objid, 268436304);
  EXPECT_EQ(w.ver_customer, "");
  reader.read_first(tab_window_by_id_query(6), [&](auto& rs) { w = read_window_row(rs, false); });
  EXPECT_EQ(w.title, "");
  EXPECT_EQ(w.objid, 9);
  EXPECT_EQ(w.ver_customer, "");
}

// Unlike a control's title, a null value2 is an error, while an empty one is a valid header.
// Widths round like the other numbers: 2185.5 lies between 2185 and 2186 and goes to the even
// 2186. A number stored as header comes back as its text, "17".
TEST(ValueItemRowTest, NullHeaderIsAnErrorNullWidthToo) {
  lumara::testing::RepoFixture repo;
  repo.add_value_item(1, "A", 40);
  repo.add_value_item(2, kNull, 40);
  repo.add_value_item(3, "", kNull);
  repo.add_value_item(4, "", 2185.5);
  repo.add_value_item(5, 17, 40);
  RepositoryReader reader(repo);
  struct Case {
    int control;
    int error;
    std::string value2;
    int16_t intval3;
  };
  for (const Case& c :
       {Case{1, 0, "A", 40}, Case{2, rt::kInvalidUseOfNull, "", 0},
        Case{3, rt::kInvalidUseOfNull, "", 0}, Case{4, 0, "", 2186}, Case{5, 0, "17", 40}}) {
    SCOPED_TRACE(c.control);
    ValueItemRow item;
    EXPECT_EQ(reader.read_first(value_items_query(c.control),
                                [&](auto& rs) { item = read_value_item_row(rs); }),
              c.error);
    // A failed read leaves item without a row's values, so the fields are compared for the
    // successful cases alone.
    if (c.error != 0) {
      continue;
    }
    EXPECT_EQ(item.value2, c.value2);
    EXPECT_EQ(item.intval3, c.intval3);
  }
}

}  // namespace
}  // namespace lumara::repository
