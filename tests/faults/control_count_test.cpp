// Windows with very many controls: the 16-bit element counter runs out with exactly one box and
// bounded memory, and the change stream the browser is sent grows with the controls, not with
// their square.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "host/web/protocol/change_writer.h"
#include "support/child_process.h"
#include "support/document_fixture.h"

namespace lumara::testing {
namespace {

using ::testing::ElementsAre;

// `count` label rows in window objid 501, titled "label 1" upwards.
void add_labels(Repository& repo, int count) {
  repo.exec(
      "insert into table_control_db (control2window_db, top_c, bottom_c, left_c, right_c, title, "
      "intval4, name, vlink_name, type, objid) with recursive n(i) as (select 1 union all select "
      "i + 1 from n where i < " +
      std::to_string(count) +
      ") select 501, i % 200, i % 200 + 10, 0, 50, 'label ' || i, 0, '', '', 0, i from n");
}

TEST(ControlCountTest, FortyThousandLabelsOverflowTheCounterOnceWithBoundedMemory) {
  RepoFixture repo;
  repo.add_window(1, 501, 0, 200, 0, 300);
  add_labels(repo, 40000);
  const std::string settings = repo.database_file() + ".toml";
  std::ofstream(settings) << "[data_sources.repo]\nodbc = \"" << repo.odbc_connection_string()
                          << "\"\n";

  ChildResult run =
      run_lumara_cli({"render", "--settings", settings, "--launch", "1|0|||oracle|repo|"},
                     std::chrono::seconds(280));

  ASSERT_FALSE(run.timed_out) << "lumara render did not end within 280 s";
  EXPECT_EQ(run.exit_code, 3) << run.err;
  nlohmann::json dump = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << run.err;
  EXPECT_THAT(dump.at("message_boxes"), ElementsAre("Error Overflow"));
  int labels = 0, highest = 0;
  for (const nlohmann::json& control : dump.at("controls")) {
    if (control.at("name") != "Label1" || control.at("index") == 0) {
      continue;
    }
    ++labels;
    highest = std::max(highest, control.at("index").get<int>());
  }
  EXPECT_EQ(labels, 32767);
  EXPECT_EQ(highest, 32767);
  EXPECT_EQ(dump.at("members").at("label1_count"), 32767);
  // About 3.5 KiB a control in the release build; the sanitizer build needs a few times that.
  EXPECT_LT(run.peak_rss_kib, 600 * 1024) << "peak resident set size in KiB";
}

// Bytes of the change stream while a window of `labels` labels is drawn.
size_t change_bytes_for(int labels) {
  RepoFixture repo;
  FakeSite site;
  site.route(repo);
  repo.add_window(1, 501, 0, 200, 0, 300);
  add_labels(repo, labels);
  DocumentHarness document(site, repo);
  site.clear_records();
  document.view_form(ViewFormCall(1));
  EXPECT_TRUE(site.message_boxes().empty());
  std::string records;
  for (const platform::forms::Change& change : site.changes()) {
    host::web::write_change_record(change, records);
  }
  return records.size();
}

// Each placed control restating the order of all its siblings makes a window of n controls
// cost the browser n squared ids; four times the labels must stay near four times the bytes.
TEST(ControlCountTest, ChangeStreamGrowsInProportionToTheControls) {
  const size_t small = change_bytes_for(500);
  const size_t large = change_bytes_for(2000);
  EXPECT_LT(static_cast<double>(large) / static_cast<double>(small), 6.0)
      << small << " bytes for 500 labels, " << large << " bytes for 2000";
}

}  // namespace
}  // namespace lumara::testing
