// `lumara render` with launch strings whose login tries to reach the driver as settings, or
// hides the password from a masker that reads the string differently from its parser.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "render_fixture.h"

namespace lumara::testing {
namespace {

class RenderHostileLoginTest : public RenderFixture {
 protected:
  RenderHostileLoginTest() { repo.add_window(10, 1010, 0, 100, 0, 200, "Small"); }

  // `lumara render` run in the fixture's folder, so relative paths in a value land there.
  CliResult render_in_folder(std::vector<std::string> args) {
    std::vector<std::string> full{"render", "--settings", settings_file.string()};
    full.insert(full.end(), args.begin(), args.end());
    return run_lumara(CliRun{full, {}, dir.path()});
  }
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST_F(RenderHostileLoginTest, ATraceFileInTheUserNameIsNeitherCreatedNorGrown) {
  std::filesystem::path victim = dir.path() / "victim.txt";
  for (bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "victim.txt exists" : "no victim.txt");
    if (exists) {
      std::ofstream(victim) << "seed\n";
    }
    CliResult r = render_in_folder({"--launch", "10|1|x;TraceFile=victim.txt;y|pw|oracle|repo|"});
    EXPECT_EQ(r.json().at("message_boxes"),
              nlohmann::json::array({"Error The user name may not contain \";\", \"{\", \"}\" "
                                     "or control characters"}));
    if (exists) {
      EXPECT_EQ(read_file(victim), "seed\n");
    } else {
      EXPECT_FALSE(std::filesystem::exists(victim));
    }
  }
}

TEST_F(RenderHostileLoginTest, APasswordAfterABraceIsMaskedInEveryDump) {
  const std::string launch = "10|1|{x|Zq7-secret|oracle|repo|";
  CliResult json = render({"--launch", launch});
  EXPECT_EQ(json.json().at("members").at("conn_str"),
            "User Id={x;Password=***;Data Source=repo;Provider=MSDAORA");
  EXPECT_EQ(json.json().at("message_boxes").size(), 1u);
  CliResult html = render({"--format", "html", "--launch", launch});
  EXPECT_NE(html.out.find("Password=***"), std::string::npos) << html.err;
  for (const CliResult* r : {&json, &html}) {
    EXPECT_EQ(r->out.find("Zq7-secret"), std::string::npos);
    EXPECT_EQ(r->err.find("Zq7-secret"), std::string::npos);
  }
}

}  // namespace
}  // namespace lumara::testing
