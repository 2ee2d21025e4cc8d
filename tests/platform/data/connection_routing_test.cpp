#include "platform/data/connection_routing.h"

#include <gtest/gtest.h>

#include "platform/runtime/runtime_error.h"

namespace platform::data {
namespace {

DataRouting sample_routing() {
  DataRouting routing;
  routing.data_sources["repo"] = "Driver=SQLite3;Database=/srv/repo.db";
  routing.data_sources["my;repo"] = "Driver=SQLite3;Database=/srv/odd.db;NoCreat=0;";
  routing.data_sources["pg"] = "Driver={PostgreSQL Unicode};Server=127.0.0.1;Database=forms;";
  routing.servers["sql1"] = "Driver=FreeTDS;Server=10.0.0.5;Port=1433;TDS_Version=7.4";
  routing.servers["named"] = "Driver=FreeTDS;Server=10.0.0.6;Database=fixed;";
  return routing;
}

TEST(RouteConnectionString, RoutesBothProvidersWithTheLogin) {
  struct Case {
    std::string ole_db;
    std::string odbc;
    std::string password;
  } cases[] = {
      {"User Id=u1;Password=;Data Source=repo;Provider=MSDAORA",
       "Driver=SQLite3;Database=/srv/repo.db;NoCreat=1;UID=u1;PWD=;", ""},
      {"User Id=;Password=;Data Source=repo;Provider=MSDAORA",
       "Driver=SQLite3;Database=/srv/repo.db;NoCreat=1;", ""},
      {"User Id=u;Password=\"a;b\";Data Source=\"my;repo\";Provider=msdaora",
       "Driver=SQLite3;Database=/srv/odd.db;NoCreat=0;UID=u;PWD={a;b};", "a;b"},
      {"User Id=odd user;Password=p}w;Data Source=pg;Provider=MSDAORA",
       "Driver={PostgreSQL Unicode};Server=127.0.0.1;Database=forms;"
       "pqopt={client_encoding=UTF8};UID=odd user;PWD={p}}w};",
       "p}w"},
      {"User Id=sa;Password=pw;Data Source=ORCL;Provider=MSDAORA", "DSN=ORCL;UID=sa;PWD=pw;", "pw"},
      {"User Id=sa;Password=pw;Provider=SQLOLEDB;server=sql1;Initial Catalog=forms",
       "Driver=FreeTDS;Server=10.0.0.5;Port=1433;TDS_Version=7.4;Database=forms;"
       "ClientCharset=UTF-8;UID=sa;PWD=pw;",
       "pw"},
      {"User Id=sa;Password=pw;Provider=SQLOLEDB;server=named;Initial Catalog=other",
       "Driver=FreeTDS;Server=10.0.0.6;Database=fixed;ClientCharset=UTF-8;UID=sa;PWD=pw;", "pw"},
      {"User Id=sa;Password=pw;Provider=SQLOLEDB;server=db.example;Initial Catalog=\"x;y\"",
       "Driver={FreeTDS};Server=db.example;Database={x;y};ClientCharset=UTF-8;UID=sa;PWD=pw;",
       "pw"},
      {"User Id=sa;Password=pw;Provider=SQLOLEDB;server=db.example;Initial Catalog=",
       "Driver={FreeTDS};Server=db.example;ClientCharset=UTF-8;UID=sa;PWD=pw;", "pw"},
  };
  DataRouting routing = sample_routing();
  for (const auto& c : cases) {
    RoutedConnection routed = route_connection_string(c.ole_db, routing);
    EXPECT_EQ(routed.odbc_connection_string, c.odbc) << c.ole_db;
    EXPECT_EQ(routed.password, c.password) << c.ole_db;
  }
}

TEST(RouteConnectionString, UsesTheConfiguredSqlServerDriver) {
  DataRouting routing;
  routing.sql_server_driver = "ODBC Driver 18 for SQL Server";
  RoutedConnection routed = route_connection_string(
      "User Id=;Password=;Provider=SQLOLEDB;server=s1;Initial Catalog=d1", routing);
  EXPECT_EQ(routed.odbc_connection_string,
            "Driver={ODBC Driver 18 for SQL Server};Server=s1;Database=d1");
}

TEST(RouteConnectionString, RefusesWhatCannotBeRouted) {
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
      ADD_FAILURE() << "routed: " << c.ole_db;
    } catch (const runtime::RuntimeError& e) {
      EXPECT_EQ(e.number(), runtime::kDatabaseError);
      EXPECT_NE(e.description().find(c.message_part), std::string::npos) << e.description();
      EXPECT_EQ(e.description().find("pw"), std::string::npos) << e.description();
    }
  }
}

TEST(RouteConnectionString, ListedNamesStillWorkWhenUnlistedOnesAreRefused) {
  DataRouting listed_only = sample_routing();
  listed_only.allow_unlisted = false;
  EXPECT_NO_THROW(
      route_connection_string("User Id=;Password=;Data Source=repo;Provider=MSDAORA", listed_only));
  EXPECT_NO_THROW(route_connection_string(
      "User Id=;Password=;Provider=SQLOLEDB;server=sql1;Initial Catalog=", listed_only));
}

}  // namespace
}  // namespace platform::data
