#include "platform/data/recordset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/data/connection.h"
#include "platform/data/connection_internals.h"
#include "platform/runtime/runtime_error.h"
#include "test_database.h"

namespace platform::data {
namespace {

using runtime::Decimal;
using runtime::Null;
using runtime::RuntimeError;
using runtime::Value;

// Mixes characters of one, two and three bytes in UTF-8, so a wrong conversion or a length counted
// in characters shows.
const std::string kUtf8Title = "Größe – 東京";

class RecordsetTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db = testing::make_test_database(GetParam());
    db->exec("CREATE TABLE " + db->table() +
             " (k INTEGER, i INTEGER, n NUMERIC(10,2), r DOUBLE PRECISION, t TEXT)");
    db->exec("INSERT INTO " + db->table() + " VALUES (1, 42, 12.50, 0.1, '" + kUtf8Title + "')");
    db->exec("INSERT INTO " + db->table() + " VALUES (2, NULL, NULL, NULL, NULL)");
    db->exec("INSERT INTO " + db->table() + " VALUES (3, -7, -0.5, 1e300, ' 12 ')");
    db->exec("INSERT INTO " + db->table() + " VALUES (4, 2147483647, 0, -2.5, '1e3')");
    connection = db->connect();
  }

  std::string select(const std::string& columns, const std::string& where = "") const {
    return "select " + columns + " from " + db->table() + (where.empty() ? "" : " where " + where);
  }

  // Every row's fields, read the way the renderers walk a record set.
  static std::vector<std::vector<Value>> walk(Recordset& rs) {
    std::vector<std::vector<Value>> rows;
    while (!rs.eof()) {
      std::vector<Value> row;
      row.reserve(static_cast<size_t>(rs.field_count()));
      for (int c = 0; c < rs.field_count(); ++c) {
        row.push_back(rs.field(c));
      }
      rows.push_back(std::move(row));
      // Raises at the end of the rows, so eof has to be asked before each step.
      rs.move_next();
    }
    return rows;
  }

  static size_t keys_found(Recordset& rs) { return walk(rs).size(); }

  std::unique_ptr<testing::TestDatabase> db;
  // Declared after db and therefore destroyed first, so the connection is gone before the database
  // cleans up its table.
  std::unique_ptr<Connection> connection;
};

// A NUMERIC column is an exact decimal where the driver says so ("12.50" from PostgreSQL);
// the SQLite driver describes it as a double.
void expect_numeric(const Value& v, double expected, const std::string& backend) {
  if (backend == "sqlite") {
    EXPECT_EQ(v, Value{expected});
    return;
  }
  const auto* d = std::get_if<Decimal>(&v);
  // A fatal failure leaves only this helper; the calling test goes on.
  ASSERT_NE(d, nullptr) << "not a decimal";
  // Compares numbers and not texts, so the number of trailing zeros does not matter here.
  EXPECT_EQ(runtime::parse_number(d->text), expected) << d->text;
}

TEST_P(RecordsetTest, ReadsEachColumnAsItsKindOfValue) {
  Recordset rs;
  rs.open(select("i, n, r, t", "k = 1"), *connection);
  ASSERT_FALSE(rs.eof());
  ASSERT_EQ(rs.field_count(), 4);
  EXPECT_EQ(rs.field(0), Value{int64_t{42}});
  expect_numeric(rs.field(1), 12.5, GetParam());
  EXPECT_EQ(rs.field(2), Value{0.1});
  EXPECT_EQ(rs.field(3), Value{kUtf8Title});
  if (GetParam() == "postgres") {
    // The text keeps the column's two decimals, which a double would lose.
    EXPECT_EQ(rs.field(1), Value{Decimal{"12.50"}});
  }
  rs.move_next();
  EXPECT_TRUE(rs.eof());
}

TEST_P(RecordsetTest, KeepsNullsNumbersAndTextsHoldingNumbersApart) {
  Recordset rs;
  // SQL promises no order without the clause, and the checks below go by position: rows[0] is k =
  // 2.
  rs.open(select("i, n, r, t", "k >= 2 order by k"), *connection);
  auto rows = walk(rs);
  ASSERT_EQ(rows.size(), 3u);
  for (const Value& v : rows[0]) {
    EXPECT_TRUE(runtime::is_null(v));
  }
  EXPECT_EQ(rows[1][0], Value{int64_t{-7}});
  expect_numeric(rows[1][1], -0.5, GetParam());
  EXPECT_EQ(rows[1][2], Value{1e300});
  // The text keeps its blanks and stays a string, although it would parse as a number.
  EXPECT_EQ(rows[1][3], Value{std::string(" 12 ")});
  EXPECT_EQ(rows[2][0], Value{int64_t{2147483647}});
  expect_numeric(rows[2][1], 0, GetParam());
  EXPECT_EQ(rows[2][2], Value{-2.5});
  EXPECT_EQ(rows[2][3], Value{std::string("1e3")});
}

TEST_P(RecordsetTest, ReadsAOneMegabyteTextWhole) {
  // Two-byte characters, so the driver's pieces also split inside a character.
  std::string long_title;
  // 512 * 1024 characters of two bytes make 1,048,576 bytes, and the ending adds three more.
  for (int i = 0; i < 512 * 1024; ++i) {
    long_title += "é";
  }
  long_title += "end";
  db->exec("INSERT INTO " + db->table() + " VALUES (5, 0, 0, 0, '" + long_title + "')");
  Recordset rs;
  // The text comes first, so reading it in pieces must leave the column after it readable.
  rs.open(select("t, k", "k = 5"), *connection);
  ASSERT_FALSE(rs.eof());
  // Points into the record set's own value, so it is used before the record set moves or closes.
  const auto* text = std::get_if<std::string>(&rs.field(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->size(), long_title.size());
  // A plain truth check keeps a megabyte of text out of the failure message.
  EXPECT_TRUE(*text == long_title);
  EXPECT_EQ(rs.field(1), Value{int64_t{5}});
}

// Rows come from the driver many at a time: nulls, long texts (read again whole) and short
// ones must land on their own rows on every side of a block's end.
TEST_P(RecordsetTest, ReadsNullsAndLongTextsOnEveryRowOfManyBlocks) {
  constexpr int kRows = 300;
  std::vector<Value> expected;
  std::string values;
  for (int k = 10; k < 10 + kRows; ++k) {
    Value text = std::string("short ") + std::to_string(k);
    // Null is tested first, so k = 35, a multiple of both 7 and 5, is null and not long.
    if (k % 7 == 0) {
      text = Null{};
    } else if (k % 5 == 0) {
      std::string long_text;
      // The length grows with the key: k = 10 needs at least 330 bytes and gets 332, and k = 305
      // gets 4165. With the key repeated in it, a text that landed on the wrong row cannot compare
      // equal.
      while (long_text.size() < 200 + 13 * static_cast<size_t>(k)) {
        long_text += "ä" + std::to_string(k);
      }
      text = long_text;
    }
    expected.push_back(text);
    const auto* s = std::get_if<std::string>(&text);
    // All rows go into one INSERT. Column i is null on multiples of 11, apart from the nulls in t,
    // so the two columns' null marks cannot be mixed up unnoticed: k = 22 has a short text and a
    // null i, k = 14 the reverse.
    values += std::string(values.empty() ? "" : ", ") + "(" + std::to_string(k) + ", " +
              (k % 11 == 0 ? "NULL" : std::to_string(k * 3)) + ", 0, 0, " +
              (s ? "'" + *s + "'" : "NULL") + ")";
  }
  db->exec("INSERT INTO " + db->table() + " VALUES " + values);
  Recordset rs;
  rs.open(select("k, t, i", "k >= 10 order by k"), *connection);
  auto rows = walk(rs);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kRows));
  for (int r = 0; r < kRows; ++r) {
    int k = 10 + r;
    ASSERT_EQ(rows[r][0], Value{int64_t{k}});
    // Prints the length instead of the text, which may run to thousands of bytes.
    EXPECT_TRUE(rows[r][1] == expected[r]) << "row " << k << ": " << to_text(rows[r][1]).size();
    EXPECT_EQ(rows[r][2], k % 11 == 0 ? Value{Null{}} : Value{int64_t{k} * 3}) << "row " << k;
  }
}

TEST_P(RecordsetTest, WalksTwoRecordSetsOpenOnOneConnection) {
  // 0: as many active statements as the driver allows; 1: as a driver that keeps one only.
  for (SQLUSMALLINT limit : {SQLUSMALLINT{0}, SQLUSMALLINT{1}}) {
    SCOPED_TRACE(limit);
    // Set on the open connection before any record set of this round, so both rounds run on the
    // same driver and differ just in the limit.
    connection->impl().max_active_statements = limit;
    Recordset outer;
    outer.open(select("k", "1 = 1 order by k"), *connection);
    std::vector<Value> outer_keys;
    while (!outer.eof()) {
      outer_keys.push_back(outer.field(0));
      Recordset inner;
      // Opened while outer stands in the middle of its rows. Under a limit of one, outer must
      // still deliver the rest after this query has run.
      inner.open(select("i", "k = " + to_text(outer.field(0))), *connection);
      ASSERT_FALSE(inner.eof());
      EXPECT_EQ(walk(inner).size(), 1u);
      inner.close();
      outer.move_next();
    }
    // Each key once and in order shows that outer neither lost nor repeated a row while inner
    // queries ran.
    EXPECT_EQ(outer_keys, (std::vector<Value>{int64_t{1}, int64_t{2}, int64_t{3}, int64_t{4}}));
  }
}

TEST_P(RecordsetTest, RaisesTheDriversTextForABadQuery) {
  // As written text, and with a key (prepared where the driver binds keys), twice each: a
  // failed text is not kept for the next try.
  for (const Query& bad : {Query{"select nope from missing_table_xyz", {}},
                           Query{"select nope from missing_table_xyz where k = ?", {1}},
                           Query{"select nope from missing_table_xyz where k = ?", {2}}}) {
    SCOPED_TRACE(bad.written());
    Recordset rs;
    try {
      rs.open(bad, *connection);
      FAIL() << "a bad query opened";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), runtime::kDatabaseError);
      EXPECT_NE(e.description().find("missing_table_xyz"), std::string::npos) << e.description();
    }
    EXPECT_FALSE(rs.is_open());
    // The connection stays usable.
    rs.open(select("k", "k = 1"), *connection);
    EXPECT_FALSE(rs.eof());
  }
}

// The same text with other keys, after a walk read to its end, one closed halfway and one that
// found nothing, and while another record set of that text is still open (on SQLite each time
// from the statement the connection kept, or a second one): always the rows of the new keys.
TEST_P(RecordsetTest, RunsAQueryWithKeysAgainWithOtherKeys) {
  const std::string text = select("k", "k >= ? and k <= ? order by k");
  auto keys = [&](Recordset& rs) {
    std::vector<Value> found;
    for (const auto& row : walk(rs)) {
      found.push_back(row[0]);
    }
    return found;
  };
  auto values = [](std::initializer_list<int64_t> ks) {
    return std::vector<Value>(ks.begin(), ks.end());
  };
  Recordset rs;
  rs.open(Query{text, {1, 4}}, *connection);
  EXPECT_EQ(rs.field(0), Value{int64_t{1}});
  rs.close();
  struct Case {
    int32_t low, high;
    std::vector<Value> expected;
  };
  for (const Case& c : {Case{3, 4, values({3, 4})}, Case{5, 2147483647, {}},
                        Case{-2147483647 - 1, 1, values({1})}, Case{2, 3, values({2, 3})}}) {
    rs.open(Query{text, {c.low, c.high}}, *connection);
    EXPECT_EQ(keys(rs), c.expected) << c.low << ".." << c.high;
  }
  for (SQLUSMALLINT limit : {SQLUSMALLINT{0}, SQLUSMALLINT{1}}) {
    SCOPED_TRACE(limit);
    connection->impl().max_active_statements = limit;
    Recordset outer;
    outer.open(Query{text, {1, 4}}, *connection);
    std::vector<Value> outer_keys;
    while (!outer.eof()) {
      outer_keys.push_back(outer.field(0));
      int32_t k = static_cast<int32_t>(std::get<int64_t>(outer.field(0)));
      Recordset inner;
      inner.open(Query{text, {k, k}}, *connection);
      EXPECT_EQ(keys(inner), std::vector<Value>{outer.field(0)});
      outer.move_next();
    }
    EXPECT_EQ(outer_keys, values({1, 2, 3, 4}));
  }
}

// A connection keeps a bounded number of prepared statements however many texts it runs.
TEST_P(RecordsetTest, KeepsAtMostItsShareOfPreparedStatements) {
  for (int i = 0; i < 3 * static_cast<int>(PreparedStatements::kMostKept); ++i) {
    Recordset rs;
    rs.open(Query{select("k", "k = ? and " + std::to_string(i) + " = " + std::to_string(i)), {1}},
            *connection);
    EXPECT_EQ(keys_found(rs), 1u);
  }
  size_t kept = connection->impl().pooled.statements.size();
  EXPECT_EQ(kept, GetParam() == "sqlite" ? PreparedStatements::kMostKept : 0u);
}

TEST_P(RecordsetTest, RefusesReadsWithoutACurrentRow) {
  Recordset rs;
  // Asking for the end before any open is an error, not a true.
  EXPECT_THROW(rs.eof(), RuntimeError);
  rs.open(select("k", "k = 99"), *connection);
  EXPECT_TRUE(rs.eof());
  // The record set has one column and no rows. Index 1 is wrong in both ways, and the expected
  // 3265 shows that the index is checked before the row; index 0 is valid and so gives 3021.
  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
  } cases[] = {
      {"field at end", [&] { rs.field(0); }, 3021},
      {"move past end", [&] { rs.move_next(); }, 3021},
      {"field out of range", [&] { rs.field(1); }, 3265},
      {"negative field", [&] { rs.field(-1); }, 3265},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << " did not raise";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), c.number) << c.what;
    }
  }
  rs.close();
  EXPECT_THROW(rs.field(0), RuntimeError);
}

TEST_P(RecordsetTest, TellsTheEnvironmentEveryQueryAndTheTimeSpent) {
  std::vector<std::string> queries;
  std::chrono::nanoseconds waited{0};
  int reports = 0;
  db->environment.on_query = [&](const std::string& sql) { queries.push_back(sql); };
  db->environment.on_database_time = [&](std::chrono::nanoseconds t) {
    waited += t;
    ++reports;
  };
  auto observed = db->connect();
  EXPECT_EQ(reports, 1);  // the connect
  Recordset rs;
  std::string first = select("k", "k = 1 ");
  std::string bad = "select broken from ";
  rs.open(first, *observed);
  walk(rs);
  EXPECT_THROW(rs.open(bad, *observed), RuntimeError);
  // A query with keys is told as written, whether or not the driver gets the keys bound.
  rs.open(Query{select("k", "k >= ? and k <= ?"), {-3, 2}}, *observed);
  walk(rs);
  EXPECT_EQ(queries, (std::vector<std::string>{first, bad, select("k", "k >= -3 and k <= 2")}));
  EXPECT_GT(reports, 2);
  EXPECT_GT(waited.count(), 0);
  // The fixture's clean-up runs queries after this body's locals are gone.
  db->environment.on_query = nullptr;
  db->environment.on_database_time = nullptr;
}

TEST_P(RecordsetTest, ARecordSetOutlivingItsConnectionEndsClosed) {
  Recordset rs;
  rs.open(select("k", "1 = 1"), *connection);
  // Destroys the connection while the record set is open. From here the record set must count as
  // closed and raise, rather than use a statement whose connection is gone.
  connection.reset();
  EXPECT_FALSE(rs.is_open());
  EXPECT_THROW(rs.move_next(), RuntimeError);
}

TEST_P(RecordsetTest, RefusesToRunOnAClosedConnection) {
  // Never opened, so the query has to be refused with an ordinary database error.
  Connection closed(db->environment);
  Recordset rs;
  try {
    rs.open(select("k"), closed);
    FAIL() << "ran on a connection that is not open";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), runtime::kDatabaseError);
  }
}

// The parameter doubles as the test's name suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Databases, RecordsetTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace platform::data
