// Where `lumara` finds its settings and how it reads the SQLite paths in them.

#include <gtest/gtest.h>

#include <fstream>

#include "render_fixture.h"

namespace lumara::testing {
namespace {

class SettingsLocationTest : public RenderFixture {
 protected:
  SettingsLocationTest() {
    repo.add_window(1, 1001, 0, 100, 0, 200, "Small");
    repo.add_control(1001, 0, 10, 30, 10, 110, "Name");
  }
  // A folder without a settings file, used as a working directory from which nothing can be found
  // by chance.
  TempDir elsewhere;
};

TEST_F(SettingsLocationTest, LumaraTomlInTheWorkingDirectoryIsTheDefault) {
  // The fixture has already written lumara.toml into this working directory, and no --settings is
  // passed, so only the default lookup can find it.
  CliResult r = run_lumara(CliRun{{"render", "--launch", "1|0|u||oracle|repo|"}, {}, dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(has_control(r.json(), "Label1(1)"));

  // Without a settings file the data source is unknown: the document reports it in a box.
  CliResult bare =
      run_lumara(CliRun{{"render", "--launch", "1|0|u||oracle|repo|"}, {}, elsewhere.path()});
  EXPECT_EQ(bare.exit_code, 3) << bare.err;
}

TEST_F(SettingsLocationTest, RelativeSqliteDatabaseIsTakenFromTheSettingsFilesFolder) {
  std::filesystem::path database = repo.database_file();
  // The settings file sits beside the database while the program runs in another folder, so the
  // bare file name works only if it is resolved against the settings file's folder.
  std::filesystem::path settings = database.parent_path() / "relative.toml";
  std::ofstream(settings) << "[data_sources.repo]\nodbc = \"Driver=SQLite3;Database="
                          << database.filename().string() << ";NoCreat=1\"\n";
  CliResult r = run_lumara(
      CliRun{{"render", "--settings", settings.string(), "--launch", "1|0|u||oracle|repo|"},
             {},
             elsewhere.path()});
  // Removed before the assertions, because a failing ASSERT leaves the test at once and the file
  // would stay behind.
  std::filesystem::remove(settings);
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_TRUE(has_control(r.json(), "Label1(1)"));
}

TEST_F(SettingsLocationTest, UnlistedDataSourceIsRefusedWhenOnlyListedOnesAreAllowed) {
  // The route for "repo" is still written, so the launch string names "elsewhere", which is not
  // listed.
  write_settings("[security]\nallow_unlisted = false\n");
  CliResult r = render_launch("1|0|u||oracle|elsewhere|");
  EXPECT_EQ(r.exit_code, 3) << r.err;
  std::string box = r.json().at("message_boxes").at(0);
  // rfind from position 0 is a prefix test; the size check then requires text after the prefix.
  EXPECT_EQ(box.rfind("Error ", 0), 0u) << box;
  EXPECT_GT(box.size(), std::string("Error ").size()) << "the refusal is described";
}

}  // namespace
}  // namespace lumara::testing
