/*
 * Tests the translation of OLE DB style connection strings into ODBC ones. The provider decides
 * whether the data source or the server name is looked up in a DataRouting; the entry found there
 * is extended with the login, and the database where that applies, in the form its driver can
 * read. Caller values are the delicate part: each must stay one value and never turn into a
 * further setting, or the route is refused with a RuntimeError. Error messages are checked for the
 * password as well.
 */
#include "platform/data/connection_routing.h"

#include <gtest/gtest.h>

#include "platform/data/connection_string.h"
#include "platform/runtime/runtime_error.h"

namespace platform::data {
namespace {

// The entries differ on purpose: some end in a semicolon and some do not, one name contains a
// semicolon, and "named" and the odd SQLite file already carry settings that routing itself would
// add.
DataRouting sample_routing() {
  DataRouting routing;
  routing.data_sources["repo"] = "Driver=SQLite3;Database=/srv/repo.db";
  routing.data_sources["my;repo"] = "Driver=SQLite3;Database=/srv/odd.db;NoCreat=0;";
  routing.data_sources["pg"] = "Driver={PostgreSQL Unicode};Server=127.0.0.1;Database=forms;";
  routing.servers["sql1"] = "Driver=FreeTDS;Server=10.0.0.5;Port=1433;TDS_Version=7.4";
  routing.servers["named"] = "Driver=FreeTDS;Server=10.0.0.6;Database=fixed;";
  routing.servers["lite"] = "Driver=SQLite3";
  return routing;
}

TEST(RouteConnectionString, RoutesBothProvidersWithTheLogin) {
  // A value is put in braces only where it needs them: the password p}w stays bare, while p;}
  // becomes {p;}}}, with its closing brace doubled before the final one. A database fixed by the
  // entry wins over Initial Catalog, and an empty catalog adds no Database at all.
  struct Case {
    std::string ole_db;
    std::string odbc;
    std::string password;
  } cases[] = {
      // The SQLite3 driver ignores logins and always opens without creating a file.
      {"User Id=u1;Password=pw;Data Source=repo;Provider=MSDAORA",
       "NoCreat=1;Driver=SQLite3;Database=/srv/repo.db", ""},
      {"User Id=u;Password=\"a b\";Data Source=\"my;repo\";Provider=msdaora",
       "NoCreat=1;Driver=SQLite3;Database=/srv/odd.db;NoCreat=0;", ""},
      {"User Id=odd user;Password=p}w;Data Source=pg;Provider=MSDAORA",
       "Driver={PostgreSQL Unicode};Server=127.0.0.1;Database=forms;"
       "pqopt={client_encoding=UTF8};UID=odd user;PWD=p}w;",
       "p}w"},
      {"User Id=\"a;b\";Password=\"p;}\";Data Source=pg;Provider=MSDAORA",
       "Driver={PostgreSQL Unicode};Server=127.0.0.1;Database=forms;"
       "pqopt={client_encoding=UTF8};UID={a;b};PWD={p;}}};",
       "p;}"},
      {"User Id=sa;Password=pw;Provider=SQLOLEDB;server=sql1;Initial Catalog=forms",
       "Driver=FreeTDS;Server=10.0.0.5;Port=1433;TDS_Version=7.4;Database=forms;"
       "ClientCharset=UTF-8;UID=sa;PWD=pw;",
       "pw"},
      {"User Id=sa;Password=pw;Provider=SQLOLEDB;server=named;Initial Catalog=other",
       "Driver=FreeTDS;Server=10.0.0.6;Database=fixed;ClientCharset=UTF-8;UID=sa;PWD=pw;", "pw"},
      {"User Id=sa;Password=\"p;w\";Provider=SQLOLEDB;server=db.example;Initial Catalog=\"x;y\"",
       "Driver={FreeTDS};Server=db.example;Database={x;y};ClientCharset=UTF-8;UID=sa;PWD={p;w};",
       "p;w"},
      {"User Id=sa;Password=pw;Provider=SQLOLEDB;server=db.example;Initial Catalog=",
       "Driver={FreeTDS};Server=db.example;ClientCharset=UTF-8;UID=sa;PWD=pw;", "pw"},
      // A database name never names the file of an SQLite server.
      {"User Id=;Password=;Provider=SQLOLEDB;server=lite;Initial Catalog=/etc/other.db",
       "NoCreat=1;Driver=SQLite3", ""},
  };
  DataRouting routing = sample_routing();
  for (const auto& c : cases) {
    RoutedConnection routed = route_connection_string(c.ole_db, routing);
    EXPECT_EQ(routed.odbc_connection_string, c.odbc) << c.ole_db;
    // The password is also returned by itself in its unquoted form, and is empty for SQLite, where
    // no login is written.
    EXPECT_EQ(routed.password, c.password) << c.ole_db;
  }
}

TEST(RouteConnectionString, UsesTheConfiguredSqlServerDriver) {
  DataRouting routing;
  routing.sql_server_driver = "ODBC Driver 18 for SQL Server";
  // The server is not listed, so the string is built from the configured driver name. An empty
  // login leaves out UID and PWD, and the ClientCharset written for FreeTDS does not appear.
  RoutedConnection routed = route_connection_string(
      "User Id=;Password=;Provider=SQLOLEDB;server=s1;Initial Catalog=d1", routing);
  EXPECT_EQ(routed.odbc_connection_string,
            "Driver={ODBC Driver 18 for SQL Server};Server=s1;Database=d1;");
}

// Each family's reader, verified against the real drivers: the SQLite3 driver (and any driver
// not known) takes no quoting at all; the PostgreSQL driver and the driver manager honour
// braces with "}}" for "}"; FreeTDS ends a braced value at the first "};".
TEST(RouteConnectionString, WritesACallersValueOnlyAsOneValueOfItsDriver) {
  // A case expects either a written form or a refusal, never both. For "pg" the name {a};Port=1;{
  // is written as {{a}};Port=1;{}, doubling just the closing brace. For "tds" the name a};Port=1
  // is refused, because FreeTDS would end the value at "};" and read Port=1 as a setting.
  struct Case {
    std::string data_source;  // routed to the family
    std::string user;
    std::string written_uid;  // "" when refused
    std::string refusal_part;
  } cases[] = {
      {"repo", "a;LoadExt=/tmp/x.so", "", "user name may not contain \";\""},
      {"repo", "{a}", "", "may not contain"},
      {"repo", "a\nb", "", "control characters"},
      {"other", "a;b", "", "may not contain"},
      {"pg", "a;Driver=/tmp/x.so", "{a;Driver=/tmp/x.so}", ""},
      {"pg", "{a};Port=1;{", "{{a}};Port=1;{}", ""},
      {"pg", "a}b", "a}b", ""},
      {"pg", " {x", "{ {x}", ""},
      {"pg", "a\tb", "{a\tb}", ""},
      {"tds", "a;Port=1", "{a;Port=1}", ""},
      {"tds", "a};Port=1", "", "\"}\" together with"},
      {"tds", "{a", "{{a}", ""},
      {"tds", "a}b", "a}b", ""},
      {"pg", std::string("a\0b", 3), "", "NUL"},
      {"tds", std::string("a\0b", 3), "", "NUL"},
  };
  DataRouting routing = sample_routing();
  routing.data_sources["tds"] = "Driver=FreeTDS;Server=127.0.0.1;Port=1433";
  routing.data_sources["other"] = "Driver=/opt/vendor/libvendorodbc.so;Host=h";
  for (const auto& c : cases) {
    // Quoting the user name brings it through the OLE DB parser whole, so that the outcome depends
    // on how routing writes it for the driver.
    std::string ole_db = "User Id=" + quote_connection_value(c.user) +
                         ";Password=pw;Data Source=" + c.data_source + ";Provider=MSDAORA";
    SCOPED_TRACE(ole_db);
    try {
      RoutedConnection routed = route_connection_string(ole_db, routing);
      // Reached only when routing succeeded, so a case that expects a refusal fails here.
      EXPECT_EQ(c.refusal_part, "") << routed.odbc_connection_string;
      // Reading the result back by ODBC rules must return the caller's exact text as the UID,
      // which shows that nothing spilled into another setting.
      EXPECT_EQ(find_connection_value(parse_connection_string(routed.odbc_connection_string,
                                                              ConnectionStringDialect::kOdbc),
                                      "UID"),
                c.user);
      // Searching with the neighbouring separators pins the exact written form, including whether
      // braces were used.
      EXPECT_NE(routed.odbc_connection_string.find(";UID=" + c.written_uid + ";PWD=pw;"),
                std::string::npos)
          << routed.odbc_connection_string;
    } catch (const runtime::RuntimeError& e) {
      EXPECT_EQ(e.number(), runtime::kDatabaseError);
      // Stops here when no refusal was expected, since searching for an empty part would succeed
      // on any message.
      ASSERT_NE(c.refusal_part, "") << e.description();
      EXPECT_NE(e.description().find(c.refusal_part), std::string::npos) << e.description();
    }
  }
}

TEST(RouteConnectionString, KnowsADataSourceNamesDriverFromTheRegistration) {
  // Unlisted names are tried as DSNs; this registration holds none, so nothing is known of
  // the driver and a name holding a separator is refused rather than passed on.
  DataRouting routing;
  // A default DataRouting allows unlisted names, and with an empty login nothing but the DSN is
  // written.
  EXPECT_EQ(route_connection_string("User Id=;Password=;Data Source=ORCL;Provider=MSDAORA", routing)
                .odbc_connection_string,
            "DSN=ORCL");
  EXPECT_THROW(
      route_connection_string(
          "User Id=;Password=;Data Source=\"x;Driver=/tmp/a.so\";Provider=MSDAORA", routing),
      runtime::RuntimeError);
}

TEST(RouteConnectionString, RefusesWhatCannotBeRouted) {
  // The sample entries stay usable, so the first two cases fail for their unlisted names, while
  // the last two fail over the provider although "repo" is listed.
  DataRouting listed_only = sample_routing();
  listed_only.allow_unlisted = false;
  struct Case {
    std::string ole_db;
    std::string message_part;
  } cases[] = {
      {"User Id=u;Password=pw;Data Source=ORCL;Provider=MSDAORA", "\"ORCL\" is not listed"},
      {"User Id=u;Password=pw;Provider=SQLOLEDB;server=db.example", "\"db.example\" is not listed"},
      {"User Id=u;Password=pw;Data Source=;Provider=MSDAORA", "no Data Source"},
      {"User Id=u;Password=pw;Provider=SQLOLEDB;Initial Catalog=d", "no server"},
      {"User Id=u;Password=pw;Data Source=repo", "no provider"},
      {"User Id=u;Password=pw;Data Source=repo;Provider=Jet", "\"Jet\" is not supported"},
  };
  for (const auto& c : cases) {
    try {
      route_connection_string(c.ole_db, listed_only);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "routed: " << c.ole_db;
    } catch (const runtime::RuntimeError& e) {
      EXPECT_EQ(e.number(), runtime::kDatabaseError);
      EXPECT_NE(e.description().find(c.message_part), std::string::npos) << e.description();
      // Every case uses the password "pw", and no refusal message may repeat it.
      EXPECT_EQ(e.description().find("pw"), std::string::npos) << e.description();
    }
  }
}

TEST(RouteConnectionString, ListedNamesStillWorkWhenUnlistedOnesAreRefused) {
  DataRouting listed_only = sample_routing();
  listed_only.allow_unlisted = false;
  // Guards against refusing too much: a listed data source and a listed server must both still
  // route, even with an empty login and an empty catalog.
  EXPECT_NO_THROW(
      route_connection_string("User Id=;Password=;Data Source=repo;Provider=MSDAORA", listed_only));
  EXPECT_NO_THROW(route_connection_string(
      "User Id=;Password=;Provider=SQLOLEDB;server=sql1;Initial Catalog=", listed_only));
}

}  // namespace
}  // namespace platform::data
