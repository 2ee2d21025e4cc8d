// The database-type test and the two connection strings, including the quoting of values that
// would otherwise add or change keywords.

#include <gtest/gtest.h>

#include "lumara/repository/connect.h"
#include "platform/data/connection_string.h"

namespace lumara::repository {
namespace {

TEST(DatabaseTypeTest, OnlyTheFirstTwoCharactersCountInAnyLetterCase) {
  struct Case {
    const char* db_type;
    bool sql_server;
  };
  for (Case c : {Case{"sql", true}, Case{"SQL Server", true}, Case{"Sq", true}, Case{"sq", true},
                 Case{"sQ", true}, Case{"oracle", false}, Case{"Oracle", false}, Case{"ora", false},
                 Case{"s", false}, Case{"", false}, Case{"MSSQL", false}, Case{" sql", false}}) {
    EXPECT_EQ(is_sql_server(c.db_type), c.sql_server) << '"' << c.db_type << '"';
  }
}

TEST(ConnectionStringTest, PiecesInOrderWithValuesAsGiven) {
  struct Case {
    const char *user, *password, *db_type, *server, *db_name, *expected;
  };
  for (Case c : {
           Case{"u1", "", "sql", "s1", "d1",
                "User Id=u1;Password=;Provider=SQLOLEDB;server=s1;Initial Catalog=d1"},
           Case{"u1", "", "oracle", "s1", "d1",
                "User Id=u1;Password=;Data Source=s1;Provider=MSDAORA"},
           Case{"u1", "pw", "", "s1", "", "User Id=u1;Password=pw;Data Source=s1;Provider=MSDAORA"},
           Case{"", "", "SQL", "", "",
                "User Id=;Password=;Provider=SQLOLEDB;server=;Initial Catalog="},
           // Inner blanks, '=' and non-ASCII text need no quoting and stay as they are.
           Case{"a b", "p=w", "sq", "host\\inst", "Lager Ö",
                "User Id=a b;Password=p=w;Provider=SQLOLEDB;server=host\\inst;"
                "Initial Catalog=Lager Ö"},
       }) {
    EXPECT_EQ(build_connection_string(c.user, c.password, c.db_type, c.server, c.db_name),
              c.expected);
  }
}

// A value with ';', a quote or edge blanks is quoted, so it reads back as one value and cannot
// add a keyword such as a second Provider or Data Source.
TEST(ConnectionStringTest, ValuesThatCouldAddKeywordsAreQuotedAndReadBackWhole) {
  struct Case {
    const char* field;
    std::string user, password, server, db_name;
  };
  for (const Case& c : {
           Case{"password", "u", "x;Provider=Other", "s", "d"},
           Case{"user", "u;Data Source=elsewhere", "", "s", "d"},
           Case{"server", "u", "", "s;Initial Catalog=master", "d"},
           Case{"db_name", "u", "", "s", "d;server=evil"},
           Case{"password", "u", "it's \"q\"", "s", "d"},
           Case{"password", "u", " padded ", "s", "d"},
           // Values that open a quote of their own, and a NUL before a separator.
           Case{"user", "\"u\";Provider=Jet", "", "s", "d"},
           Case{"server", "u", "", "'s';Data Source=x'", "d"},
           Case{"db_name", "u", "", "s", std::string("d\0;server=evil", 14)},
           Case{"password", "u", "\"", "s", "{d;Provider=Jet}"},
       }) {
    SCOPED_TRACE(c.field);
    for (const char* db_type : {"sql", "oracle"}) {
      std::string text = build_connection_string(c.user, c.password, db_type, c.server, c.db_name);
      auto pairs = platform::data::parse_connection_string(text);
      bool sql = is_sql_server(db_type);
      ASSERT_EQ(pairs.size(), sql ? 5u : 4u) << text;
      using platform::data::find_connection_value;
      EXPECT_EQ(find_connection_value(pairs, "User Id"), c.user);
      EXPECT_EQ(find_connection_value(pairs, "Password"), c.password);
      EXPECT_EQ(find_connection_value(pairs, "Provider"), sql ? "SQLOLEDB" : "MSDAORA");
      EXPECT_EQ(find_connection_value(pairs, sql ? "server" : "Data Source"), c.server);
      if (sql) {
        EXPECT_EQ(find_connection_value(pairs, "Initial Catalog"), c.db_name);
      }
    }
  }
}

TEST(ConnectionStringTest, OracleLeavesTheDatabaseNameOut) {
  std::string text = build_connection_string("u", "p", "oracle", "s", "secret_db_name");
  EXPECT_EQ(text.find("secret_db_name"), std::string::npos);
}

}  // namespace
}  // namespace lumara::repository
