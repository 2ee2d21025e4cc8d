// `lumara render --all`: one picture or snapshot page per window of a repository and an
// index.html that links them, with stored titles written as text.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "render_fixture.h"

namespace lumara::testing {
namespace {

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class RenderAllTest : public RenderFixture {
 protected:
  RenderAllTest() {
    repo.add_window(1, 268436001, 0, 100, 0, 200, "Plain");
    repo.add_control(268436001, 0, 10, 30, 10, 110, "Name");
    // A title that would run as markup, break out of an attribute, or carry a control character.
    repo.add_window(2, 268436002, 0, 100, 0, 200, kHostile);
    repo.add_control(268436002, 0, 10, 30, 10, 110, "Other");
    // A window whose control row shows a box: still drawn, the box noted in the index.
    repo.add_window(3, 268436003, 0, 100, 0, 200, "Shows a box");
    repo.add_control(268436003, 0, nullptr, 30, 10, 110, "Lost");
  }

  CliResult render_all(const std::string& format) {
    return render({"--all", "--source", "repo", "--format", format, "--out",
                   (dir.path() / "out").string(), "--jobs", "2"});
  }

  static constexpr const char* kHostile = "<img src=x onerror=\"alert(1)\">'&\x01";
};

TEST_F(RenderAllTest, SnapshotPagesAndAnIndexThatShowsTitlesAsText) {
  CliResult r = render_all("html");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const char* file : {"268436001.html", "268436002.html", "268436003.html"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "out" / file)) << file;
  }
  std::string index = read_file(dir.path() / "out" / "index.html");
  EXPECT_NE(index.find("<a href=\"268436001.html\">Plain</a>"), std::string::npos) << index;
  EXPECT_NE(index.find("&lt;img src=x onerror=&quot;alert(1)&quot;&gt;&apos;&amp;\\x01"),
            std::string::npos)
      << index;
  EXPECT_EQ(index.find("<img"), std::string::npos) << "a stored title reached the page as markup";
  EXPECT_EQ(index.find('\x01'), std::string::npos);
  EXPECT_NE(index.find("message box: Error Invalid use of Null"), std::string::npos) << index;
}

TEST_F(RenderAllTest, PicturesAreDrawnForEveryWindowAndAKeylessRowIsNamed) {
  repo.add_window(nullptr, nullptr, 0, 100, 0, 200, "Keyless");
  CliResult r = render_all("png");
  EXPECT_EQ(r.exit_code, 1) << "a row that cannot be drawn is no success\n" << r.err;
  EXPECT_NE(r.err.find("not drawn"), std::string::npos) << r.err;
  for (const char* file : {"268436001.png", "268436002.png", "268436003.png"}) {
    std::string png = read_file(dir.path() / "out" / file);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << file << "\n" << r.err;
  }
  std::string index = read_file(dir.path() / "out" / "index.html");
  EXPECT_NE(index.find("<img src=\"268436002.png\" alt=\"&lt;img src=x"), std::string::npos)
      << index;
  EXPECT_NE(index.find("Keyless"), std::string::npos) << index;
}

}  // namespace
}  // namespace lumara::testing
