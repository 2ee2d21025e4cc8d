/*
 * Runs the connection string helpers over tables of inputs and expected results. Quoting and
 * parsing are checked apart and then as a round trip, since a quoted value has to come back from
 * the parser unchanged. The same text can split differently under the OLE-DB, ODBC and SQLite3
 * driver dialects, and masking has to follow the split of the dialect it is given. Text of no
 * known dialect is masked as far as the widest reading goes. The cases share no state, and a
 * failing one prints its input.
 */
#include "platform/data/connection_string.h"

#include <gtest/gtest.h>

namespace platform::data {
namespace {

// A semicolon, either kind of quote, or a blank or tab at an edge forces quotes, and an inner
// double quote is doubled: say "hi" becomes "say ""hi""". Equals signs, braces and inner blanks
// end nothing in this dialect, so such values stay bare, as does the empty one.
TEST(QuoteConnectionValue, QuotesOnlyValuesThatNeedIt) {
  struct Case {
    std::string value;
    std::string quoted;
  } cases[] = {
      {"", ""},
      {"u1", "u1"},
      {"inner blank", "inner blank"},
      {"a=b", "a=b"},
      {"{braces}", "{braces}"},
      {"a;b", "\"a;b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"it's", "\"it's\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"\ttab", "\"\ttab\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote_connection_value(c.value), c.quoted) << c.value;
  }
}

// Keys lose their outer blanks but bare values keep theirs, so " Key = value ;" gives "Key" and "
// value ". Empty pieces between semicolons give no pair, a piece without an equals sign is a key
// with an empty value, and a quote that never closes takes the rest of the text. Pairs keep the
// order of the text.
TEST(ParseConnectionString, SplitsPairsAndUnquotesValues) {
  struct Case {
    std::string text;
    ConnectionStringPairs pairs;
  } cases[] = {
      {"User Id=u1;Password=;Provider=SQLOLEDB;server=s1;Initial Catalog=d1",
       {{"User Id", "u1"},
        {"Password", ""},
        {"Provider", "SQLOLEDB"},
        {"server", "s1"},
        {"Initial Catalog", "d1"}}},
      {"Password=\"a;b\"\"c\";Provider=MSDAORA", {{"Password", "a;b\"c"}, {"Provider", "MSDAORA"}}},
      {"Password='it''s';X=1", {{"Password", "it's"}, {"X", "1"}}},
      {"A=\" padded \";B=2", {{"A", " padded "}, {"B", "2"}}},
      {" Key = value ;", {{"Key", " value "}}},
      {";;A=1;;", {{"A", "1"}}},
      {"A=\"unterminated;B=2", {{"A", "unterminated;B=2"}}},
      {"NoEquals;A=1", {{"NoEquals", ""}, {"A", "1"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_connection_string(c.text), c.pairs) << c.text;
  }
}

TEST(ParseConnectionString, ReadsBackEveryQuotedValue) {
  for (std::string value : {"a;b", "\"", "\"\"", "' ;\" ", " x", "y ", "p\"w;d'", ";"}) {
    // The pair after the value shows where the parser stopped. If a quote closed too early or too
    // late, Next would be split wrongly or swallowed.
    auto pairs = parse_connection_string("K=" + quote_connection_value(value) + ";Next=1");
    // Fatal, because the lines below index both pairs.
    ASSERT_EQ(pairs.size(), 2u) << value;
    EXPECT_EQ(pairs[0].second, value);
    EXPECT_EQ(pairs[1].second, "1");
  }
}

// Both spellings of Data Source match, and the later pair wins. A missing key gives nullopt, which
// a caller can tell from a key that is there with an empty value.
TEST(FindConnectionValue, IgnoresLetterCaseAndTakesTheLastValue) {
  auto pairs = parse_connection_string("Data Source=first;data source=second;Provider=MSDAORA");
  EXPECT_EQ(find_connection_value(pairs, "DATA SOURCE"), "second");
  EXPECT_EQ(find_connection_value(pairs, "provider"), "MSDAORA");
  EXPECT_EQ(find_connection_value(pairs, "server"), std::nullopt);
}

// Braces group only for ODBC: A={x}}y} reads as x}y, the doubled brace standing for one and the
// single brace closing the value. Double quotes group only for OLE-DB, so under ODBC X="c;d"
// breaks at the semicolon and leaves a second key, d", with no value.
TEST(ParseConnectionString, ReadsEachDialectAsItsReaderDoes) {
  using D = ConnectionStringDialect;
  struct Case {
    D dialect;
    std::string text;
    ConnectionStringPairs pairs;
  } cases[] = {
      {D::kOleDb, "UID={a;PWD=b}", {{"UID", "{a"}, {"PWD", "b}"}}},
      {D::kOdbc, "UID={a;PWD=b};X=\"c;d\"", {{"UID", "a;PWD=b"}, {"X", "\"c"}, {"d\"", ""}}},
      {D::kOdbc, "A={x}}y};B=1", {{"A", "x}y"}, {"B", "1"}}},
      {D::kOdbc, "A={unterminated;B=1", {{"A", "unterminated;B=1"}}},
      // The SQLite3 driver: braces are plain, keys are not trimmed, and a piece without '='
      // runs into the next key.
      {D::kSqliteDriver, "Database={a;b};NoCreat=1", {{"Database", "{a"}, {"b};NoCreat", "1"}}},
      {D::kSqliteDriver, ";; NoCreat=0;x=\"a;b\"", {{" NoCreat", "0"}, {"x", "\"a"}, {"b\"", ""}}},
      {D::kSqliteDriver, "junk;Database=x", {{"junk;Database", "x"}}},
      {D::kSqliteDriver, "A=1;tail", {{"A", "1"}, {"tail", ""}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_connection_string(c.text, c.dialect), c.pairs) << c.text;
  }
}

// The value is replaced from the equals sign to where the dialect ends it, and the key keeps its
// spelling. An empty password becomes *** too, so the output does not tell that there was none.
// The whole key must match, so Passwords stays, and so does a user named Password. With the
// SQLite3 driver {p;w} ends at its first semicolon, which is why w} remains as the next piece.
TEST(MaskPassword, ReplacesEveryPasswordValueAsTheDialectSplitsIt) {
  using D = ConnectionStringDialect;
  struct Case {
    D dialect;
    std::string text;
    std::string masked;
  } cases[] = {
      {D::kOleDb, "User Id=u1;Password=secret;Provider=SQLOLEDB",
       "User Id=u1;Password=***;Provider=SQLOLEDB"},
      {D::kOleDb, "User Id=u1;Password=;Data Source=s1", "User Id=u1;Password=***;Data Source=s1"},
      {D::kOleDb, "Password=\"a;b\";server=s", "Password=***;server=s"},
      // A user name that opens a brace hides nothing from an OLE-DB reader.
      {D::kOleDb, "User Id={x;Password=Secret123;Data Source=demo;Provider=MSDAORA",
       "User Id={x;Password=***;Data Source=demo;Provider=MSDAORA"},
      {D::kOleDb, "pwd=a;PASSWORD=b", "pwd=***;PASSWORD=***"},
      {D::kOleDb, "Password=last", "Password=***"},
      {D::kOleDb, "User Id=Password;server=s", "User Id=Password;server=s"},
      {D::kOleDb, "Passwords=kept;x=1", "Passwords=kept;x=1"},
      {D::kOleDb, "no password here", "no password here"},
      {D::kOdbc, "UID=u;PWD={p;w}}d};Server=x", "UID=u;PWD=***;Server=x"},
      {D::kSqliteDriver, "Driver=SQLite3;PWD={p;w};x=1", "Driver=SQLite3;PWD=***;w};x=1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mask_password(c.text, c.dialect), c.masked) << c.text;
  }
}

// The text may be a driver's message with a connection string inside, so no dialect is known. A
// braced or quoted value is masked to its closing mark, and an unclosed brace to the end of the
// text. A comma ends nothing, so "password=a, more" loses its tail as well. Words before the key
// are kept.
TEST(MaskPasswordsInText, MasksAsFarAsAnyDialectReads) {
  struct Case {
    std::string text;
    std::string masked;
  } cases[] = {
      {"failed: Driver=X;UID=u;PWD=s3cret;Server=h", "failed: Driver=X;UID=u;PWD=***;Server=h"},
      {"UID=u;pwd={se;cr}}et};Server=h", "UID=u;pwd=***;Server=h"},
      {"User Id=u;Password=\"a;b\"\"c\";server=s", "User Id=u;Password=***;server=s"},
      {"User Id={x;Password=Secret123;Data Source=d", "User Id={x;Password=***;Data Source=d"},
      {"PWD = {unterminated; and the rest", "PWD =***"},
      {"password=a, more", "password=***"},
      {"nothing to hide", "nothing to hide"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mask_passwords_in_text(c.text), c.masked) << c.text;
  }
}

// A semicolon, a closing brace, an opening brace at the start or a blank at an edge calls for
// braces. Only the closing brace is doubled inside them: a}b becomes {a}}b}, while {x becomes
// {{x}. Quotes mean nothing to ODBC and pass unchanged.
TEST(OdbcBraceValue, BracesOnlyValuesThatNeedIt) {
  struct Case {
    std::string value;
    std::string braced;
  } cases[] = {
      {"", ""},         {"lumara", "lumara"}, {"odd user", "odd user"}, {"p\"w'd", "p\"w'd"},
      {"a;b", "{a;b}"}, {"a}b", "{a}}b}"},    {"{x", "{{x}"},           {" edge", "{ edge}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(odbc_brace_value(c.value), c.braced) << c.value;
  }
}

}  // namespace
}  // namespace platform::data
