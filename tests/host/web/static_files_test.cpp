/*
 * Checks how a request target becomes a file below the web root, and which content type a file
 * name gets. SetUp builds a throwaway tree with served files, a dot file, a file beside the root
 * and a link to it. Many of the refused targets aim at these real files, so they cannot pass
 * merely because nothing is there.
 */
#include "host/web/static_files.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace host::web {
namespace {

namespace fs = std::filesystem;

class StaticFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, and remove_all clears what an earlier process with
    // the same id may have left.
    base_ = fs::temp_directory_path() / ("lumara-static-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    root_ = base_ / "web";
    fs::create_directories(root_ / "controls");
    write(root_ / "index.html");
    write(root_ / "controls" / "label.js");
    write(root_ / ".secret");
    write(base_ / "outside.txt");
    fs::create_symlink(base_ / "outside.txt", root_ / "link.txt");
  }
  void TearDown() override { fs::remove_all(base_); }
  static void write(const fs::path& p) { std::ofstream(p) << "x"; }

  fs::path base_, root_;
};

TEST_F(StaticFilesTest, ServesFilesOfTheRootOnly) {
  EXPECT_EQ(resolve_static_file(root_, "/controls/label.js"),
            fs::canonical(root_ / "controls" / "label.js"));
  EXPECT_EQ(resolve_static_file(root_, "/index.html?v=2"), fs::canonical(root_ / "index.html"));

  const char* refused[] = {
      "/../outside.txt",
      "/controls/../../outside.txt",
      "/%2e%2e/outside.txt",
      "/..%2Foutside.txt",
      "/controls%2flabel.js",
      "/controls\\label.js",
      "/.secret",
      "/controls/",
      "/controls",
      "/",
      "",
      "controls/label.js",
      "/link.txt",
      "//etc/passwd",
      "/missing.js",
      "/controls//label.js",
      "/./index.html",
  };
  for (const char* target : refused) {
    EXPECT_EQ(resolve_static_file(root_, target), std::nullopt) << target;
  }
  // The length of 15 carries the NUL and the ".js" after it into the view; without it the view
  // would end at the NUL and name the existing index.html.
  EXPECT_EQ(resolve_static_file(root_, std::string_view("/index.html\0.js", 15)), std::nullopt);
}

TEST(ContentTypeTest, NamesTheTypesOfTheClientsFiles) {
  EXPECT_EQ(content_type_for("a/b.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(content_type_for("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(content_type_for("styles.css"), "text/css; charset=utf-8");
  EXPECT_EQ(content_type_for("blob"), "application/octet-stream");
}

}  // namespace
}  // namespace host::web
