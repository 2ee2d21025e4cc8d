// What a document shows when its database fails: refused and silent servers, a server that
// dies while a window is being drawn, and a data source that vanishes before a tab page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "host/web/protocol/change_writer.h"
#include "platform/forms/controls.h"
#include "private_postgres.h"
#include "support/document_fixture.h"
#include "support/odbc_script.h"
#include "support/platform/refusing_port.h"
#include "support/platform/silent_listener.h"

namespace lumara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Clock = std::chrono::steady_clock;

// A PostgreSQL data source at a fixed place, with a login whose password must never show.
class RemoteRepository : public Repository {
 public:
  explicit RemoteRepository(std::string odbc) : odbc_(std::move(odbc)) {}
  void exec(const std::string&) override { throw std::logic_error("no rows to add"); }
  std::string odbc_connection_string() const override { return odbc_; }
  std::string user_name() const override { return "forms_reader"; }
  std::string password() const override { return "Pw-Never-Shown-7f3a"; }

 private:
  std::string odbc_;
};

std::string postgres_at(uint16_t port) {
  return "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + std::to_string(port) +
         ";Database=forms;";
}

// Every text the host would show or send: boxes and the whole change stream.
std::string everything_shown(const FakeSite& site) {
  std::string shown;
  for (const RecordedMessageBox& box : site.message_boxes()) {
    shown += box.text + "\n";
  }
  for (const platform::forms::Change& change : site.changes()) {
    host::web::write_change_record(change, shown);
    shown += "\n";
  }
  return shown;
}

struct Unreachable {
  const char* name;
  bool silent;  // accepts and never answers, else refuses
};

void PrintTo(const Unreachable& server, std::ostream* out) {
  *out << server.name;
}

class UnreachableServerTest : public ::testing::TestWithParam<Unreachable> {};

TEST_P(UnreachableServerTest, ShowsOneErrorBoxWithTheDriversTextAndNoPassword) {
  std::optional<SilentListener> silent;
  RefusingPort refusing;
  uint16_t port = refusing.port();
  if (GetParam().silent) {
    port = silent.emplace().port();
  }
  RemoteRepository repo(postgres_at(port));
  FakeSite site;
  site.route(repo);
  DocumentHarness document(site, repo);

  auto started = Clock::now();
  EXPECT_EQ(document.view_form(ViewFormCall(1)), 0);
  auto waited = Clock::now() - started;

  ASSERT_EQ(site.message_boxes().size(), 1u);
  const std::string& text = site.message_boxes()[0].text;
  EXPECT_THAT(text, StartsWith("Error "));
  EXPECT_GT(text.size(), 6u) << "the driver's description is missing";
  EXPECT_THAT(everything_shown(site), Not(HasSubstr(repo.password())));
  EXPECT_FALSE(document.control("Picture1(0)").visible());
  if (GetParam().silent) {
    EXPECT_GE(waited, std::chrono::seconds(9)) << text;
    EXPECT_LE(waited, std::chrono::seconds(20)) << text;
  } else {
    EXPECT_LT(waited, std::chrono::seconds(5)) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, UnreachableServerTest,
                         ::testing::Values(Unreachable{"Refused", false},
                                           Unreachable{"NeverAnswers", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The server stops (as in a crash) while a grid's value items are being read: the window's
// other controls drawn so far stay, one box tells the error, and once the server is back a new
// document draws in full.
TEST(ServerStoppedWhileDrawing, OneBoxKeepsWhatWasDrawnAndTheNextDocumentDraws) {
  PrivatePostgres server;
  PrivatePgRepository repo(server);
  repo.add_window(1, 501, 0, 200, 0, 300);
  repo.add_control(501, 0, 10, 25, 10, 100, "before");
  repo.add_control(501, 13, 30, 90, 10, 200, "", "", "", 0, 902);
  repo.add_control(501, 0, 100, 115, 10, 100, "after");
  repo.add_value_item(902, "slow column", 50);
  repo.add_window(2, 502, 0, 200, 0, 300);
  repo.add_control(502, 13, 30, 90, 10, 200, "", "", "", 0, 903);
  repo.add_value_item(903, "quick column", 50);
  // Reading the value items of control 902 waits on the server far longer than the test.
  repo.exec("alter table table_value_item rename to value_item_rows");
  repo.exec(
      "create view table_value_item as select value2control_db, value2, intval3 from "
      "value_item_rows where value2control_db <> 902 or (select true from pg_sleep(120))");

  // Stops the server once a session is asleep in that read (bounded to ~60 s of waiting). The
  // activity view is a snapshot per transaction: clear it on every round.
  auto stopper = std::async(std::launch::async, [&server] {
    run_odbc_statements(
        server.odbc_connection_string_with_login(),
        {"do $$ begin for i in 1..1200 loop exit when exists (select 1 from "
         "pg_stat_activity where wait_event = 'PgSleep' and pid <> "
         "pg_backend_pid()); perform pg_sleep(0.05); perform pg_stat_clear_snapshot(); "
         "end loop; end $$"});
    server.stop_immediately();
  });

  FakeSite site;
  site.route(repo);
  {
    DocumentHarness document(site, repo);
    auto started = Clock::now();
    EXPECT_EQ(document.view_form(ViewFormCall(1)), 0);
    // Half the sleep: a busy machine may be slow to stop the server, but not that slow.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(60)) << "the read waited it out";
    stopper.get();

    ASSERT_EQ(site.message_boxes().size(), 1u);
    EXPECT_THAT(site.message_boxes()[0].text, StartsWith("Error "));
    EXPECT_GT(site.message_boxes()[0].text.size(), 6u);
    EXPECT_THAT(everything_shown(site), Not(HasSubstr(repo.password())));
    EXPECT_EQ(document.control("Label1(1)").caption(), "before");
    EXPECT_TRUE(document.control("Label1(1)").visible());
    EXPECT_EQ(document.find("Label1(2)"), nullptr) << "rows after the failure were drawn";
    EXPECT_NE(document.control("Picture1(0)").tag(), "done");
  }

  server.start();
  site.clear_records();
  DocumentHarness next(site, repo);
  EXPECT_EQ(next.view_form(ViewFormCall(2)), 0);
  EXPECT_TRUE(site.message_boxes().empty()) << site.message_boxes()[0].text;
  EXPECT_EQ(next.control("Picture1(0)").tag(), "done");
  EXPECT_TRUE(next.control("DataGrid1(1)").visible());
}

// The repository file disappears after the main view was drawn: the tab page reports its own
// failure, the main view stays as it was, and no empty database file is left behind.
class VanishedDataSourceTest : public DocumentFixture {};

TEST_F(VanishedDataSourceTest, TabPageShowsOnlyItsOwnBox) {
  repo.add_window(1, 1001, 0, 400, 0, 600, "main");
  repo.add_control(1001, 0, 5, 15, 5, 100, "main label");
  for (int id : {12, 40}) {
    repo.add_control(1001, 5, 20, 220, 10, 410, "tab", "TAB_D_" + std::to_string(id), "", id);
    repo.add_window(id, 1000 + id, 0, 100, 0, 100, "page");
    repo.add_control(1000 + id, 0, 5, 20, 5, 95, "page " + std::to_string(id));
  }
  view_form(1);
  ASSERT_TRUE(boxes().empty()) << boxes()[0];
  ASSERT_EQ(control("Label2(2)").caption(), "page 12");
  std::filesystem::remove(repo.database_file());
  site.clear_records();

  control_as<platform::forms::TabControl>("SSTab1(0)").set_tab(1);

  EXPECT_THAT(boxes(), ElementsAre("Error:"));
  EXPECT_EQ(find("Label2(2)"), nullptr) << "the page was not cleared";
  EXPECT_EQ(control("Label1(1)").caption(), "main label");
  EXPECT_EQ(control("Picture1(0)").tag(), "done");
  EXPECT_FALSE(std::filesystem::exists(repo.database_file()));
}

}  // namespace
}  // namespace lumara::testing
