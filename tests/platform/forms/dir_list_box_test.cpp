/*
 * Runs DirListBox against real directories in the system's temporary folder. The directory name
 * travels from the DesignForm constructor through FakeHost to the control, which reads the
 * sub-directories once when the form takes it. Changes on disk therefore show up only in controls
 * loaded afterwards.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "design_form.h"

namespace platform::forms::testing {
namespace {

namespace fs = std::filesystem;

// Owns a directory for the length of one test. The test's name is part of the path, so the two
// tests do not share one, and leftovers of an earlier run are removed first.
struct TempDirectory {
  TempDirectory() {
    path = fs::temp_directory_path() /
           ("lumara-dirlist-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDirectory() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

TEST(DirListBox, ShowsTheSortedSubDirectoriesOfTheConfiguredDirectory) {
  TempDirectory dir;
  fs::create_directory(dir.path / "zeta");
  fs::create_directory(dir.path / "Alpha");
  fs::create_directory(dir.path / "beta");
  std::ofstream(dir.path / "a-file.txt") << "not a directory";

  DesignForm d(dir.path.string());
  DirListBox& design = d.dir1(0);
  EXPECT_EQ(design.path(), dir.path.string());
  EXPECT_EQ(design.entries(), (std::vector<std::string>{"Alpha", "beta", "zeta"}));

  // Added after the design control has read its three entries; the element loaded next reads the
  // disk again and finds four.
  fs::create_directory(dir.path / "later");
  DirListBox& loaded = d.dir1.load(1);
  EXPECT_EQ(loaded.entries(), (std::vector<std::string>{"Alpha", "beta", "later", "zeta"}));
  EXPECT_EQ(design.entries().size(), 3u) << "read once, when the form took the control";

  // The load was the last thing done to the form, so the last change is the creation of that
  // element.
  nlohmann::json created = props_json(d.host.changes.back().props);
  EXPECT_EQ(created["Path"], dir.path.string());
  EXPECT_EQ(created["Entries"].size(), 4u);
}

TEST(DirListBox, NoDirectoryOrAnUnreadableOneShowsAnEmptyList) {
  TempDirectory dir;
  // The setting is still returned as the path in both cases; only the list is empty, and building
  // the form must not fail.
  for (const std::string& setting : {std::string(), (dir.path / "missing").string()}) {
    DesignForm d(setting);
    EXPECT_EQ(d.dir1(0).path(), setting);
    EXPECT_TRUE(d.dir1(0).entries().empty()) << setting;
    EXPECT_TRUE(d.dir1.load(1).entries().empty()) << setting;
  }
}

}  // namespace
}  // namespace platform::forms::testing
