#include "platform/data/connection_string.h"

#include <gtest/gtest.h>

namespace platform::data {
namespace {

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
  for (const auto& c : cases) EXPECT_EQ(quote_connection_value(c.value), c.quoted) << c.value;
}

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
  for (const auto& c : cases) EXPECT_EQ(parse_connection_string(c.text), c.pairs) << c.text;
}

TEST(ParseConnectionString, ReadsBackEveryQuotedValue) {
  for (std::string value : {"a;b", "\"", "\"\"", "' ;\" ", " x", "y ", "p\"w;d'", ";"}) {
    auto pairs = parse_connection_string("K=" + quote_connection_value(value) + ";Next=1");
    ASSERT_EQ(pairs.size(), 2u) << value;
    EXPECT_EQ(pairs[0].second, value);
    EXPECT_EQ(pairs[1].second, "1");
  }
}

TEST(FindConnectionValue, IgnoresLetterCaseAndTakesTheLastValue) {
  auto pairs = parse_connection_string("Data Source=first;data source=second;Provider=MSDAORA");
  EXPECT_EQ(find_connection_value(pairs, "DATA SOURCE"), "second");
  EXPECT_EQ(find_connection_value(pairs, "provider"), "MSDAORA");
  EXPECT_EQ(find_connection_value(pairs, "server"), std::nullopt);
}

TEST(MaskPassword, ReplacesEveryPasswordValueAndKeepsTheRest) {
  struct Case {
    std::string text;
    std::string masked;
  } cases[] = {
      {"User Id=u1;Password=secret;Provider=SQLOLEDB", "User Id=u1;Password=***;Provider=SQLOLEDB"},
      {"User Id=u1;Password=;Data Source=s1", "User Id=u1;Password=***;Data Source=s1"},
      {"Password=\"a;b\";server=s", "Password=***;server=s"},
      {"UID=u;PWD={p;w}}d};Server=x", "UID=u;PWD=***;Server=x"},
      {"pwd=a;PASSWORD=b", "pwd=***;PASSWORD=***"},
      {"Password=last", "Password=***"},
      {"User Id=Password;server=s", "User Id=Password;server=s"},
      {"Passwords=kept;x=1", "Passwords=kept;x=1"},
      {"no password here", "no password here"},
  };
  for (const auto& c : cases) EXPECT_EQ(mask_password(c.text), c.masked) << c.text;
}

TEST(OdbcBraceValue, BracesOnlyValuesThatNeedIt) {
  struct Case {
    std::string value;
    std::string braced;
  } cases[] = {
      {"", ""},         {"lumara", "lumara"}, {"odd user", "odd user"}, {"p\"w'd", "p\"w'd"},
      {"a;b", "{a;b}"}, {"a}b", "{a}}b}"},    {"{x", "{{x}"},           {" edge", "{ edge}"},
  };
  for (const auto& c : cases) EXPECT_EQ(odbc_brace_value(c.value), c.braced) << c.value;
}

}  // namespace
}  // namespace platform::data
