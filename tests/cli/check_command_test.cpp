// `lumara check`: every window of a repository drawn headless, every tab of each, reported as a
// table, JSON or JUnit; exit status 1 names the windows that showed a box.

#include <gtest/gtest.h>

#include <set>

#include "render_fixture.h"

namespace lumara::testing {
namespace {

// Sets up a repository of three windows that draw without a fault, and runs the check command on
// it. Tests add their own windows before calling check; ids 1 to 3 and their keys are taken.
class CheckCommandTest : public RenderFixture {
 protected:
  CheckCommandTest() {
    // Window 1 has a label and two tabs; the second tab's window has a text box.
    repo.add_window(1, 268436001, 0, 300, 0, 400, "Tabbed");
    repo.add_control(268436001, 0, 10, 30, 10, 110, "Name");
    // The last argument is the id of the window shown as that tab's page: 2 and 3, which are added
    // just below. The first argument ties each control to the window that owns it.
    repo.add_control(268436001, 5, 40, 280, 10, 390, "First", "TAB_D_FIRST", "", 2);
    repo.add_control(268436001, 5, 40, 280, 10, 390, "Second", "TAB_D_SECOND", "", 3);
    repo.add_window(2, 268436002, 0, 200, 0, 300, "First page");
    repo.add_control(268436002, 0, 10, 30, 10, 110, "On the first page");
    repo.add_window(3, 268436003, 0, 200, 0, 300, "Second page");
    repo.add_control(268436003, 3, 10, 30, 10, 110, "", "second_text");
  }

  // Runs the command with the fixture's settings file and source, then the test's own arguments.
  // Those come last, so a test can pass an option such as --source a second time.
  CliResult check(std::vector<std::string> args = {},
                  std::map<std::string, std::optional<std::string>> env = {}) {
    std::vector<std::string> full{"check", "--settings", settings_file.string(), "--source",
                                  "repo"};
    full.insert(full.end(), args.begin(), args.end());
    return run_lumara(CliRun{full, std::move(env), {}});
  }

  // Returns a reference into the report, so the caller has to keep the parsed JSON in a variable
  // of its own.
  static const nlohmann::json& window_of(const nlohmann::json& report, int id) {
    for (const nlohmann::json& w : report.at("windows")) {
      if (w.at("id") == id) {
        return w;
      }
    }
    // Static, so the reference stays valid after the return. It holds null; reading a field of it
    // with at throws, which ends the test after the failure recorded here.
    static const nlohmann::json none;
    ADD_FAILURE() << "window " << id << " is not in the report";
    return none;
  }
};

TEST_F(CheckCommandTest, CleanRepositoryPrintsEveryWindowAndExitsZero) {
  CliResult r = check({"--jobs", "2"});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  for (const char* title : {"Tabbed", "First page", "Second page"}) {
    EXPECT_NE(r.out.find(title), std::string::npos) << r.out;
  }
  // Windows 2 and 3 serve as tab pages of window 1 and are still counted as windows themselves,
  // hence 3.
  EXPECT_NE(r.out.find("repo: 3 windows, 0 failed"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
  EXPECT_TRUE(r.err.empty()) << "no progress line when stderr is no terminal: " << r.err;
}

TEST_F(CheckCommandTest, EveryTabIsDrawnAndCounted) {
  CliResult r = check({"--format", "json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  nlohmann::json report = r.json();
  const nlohmann::json& tabbed = window_of(report, 1);
  // Has to be fatal, because the lines below index both tabs.
  ASSERT_EQ(tabbed.at("tabs").size(), 2u);
  EXPECT_EQ(tabbed.at("tabs")[0].at("caption"), "First");
  EXPECT_EQ(tabbed.at("tabs")[1].at("caption"), "Second");
  EXPECT_EQ(tabbed.at("tabs")[0].at("controls"), 1);  // the first page's label
  EXPECT_EQ(tabbed.at("tabs")[1].at("controls"), 1);  // the second page's text box
  EXPECT_TRUE(tabbed.at("drawn_in_full"));
  // The label, the first page's label and the second page's text box.
  EXPECT_EQ(tabbed.at("controls"), 3);
}

TEST_F(CheckCommandTest, ManyWindowsOnSeveralThreadsAreEachReportedOnce) {
  // Enough windows that further workers start, each sharing the run's connections.
  for (int id = 10; id < 40; ++id) {
    repo.add_window(id, 268436000 + id, 0, 100, 0, 200, "Window " + std::to_string(id));
    repo.add_control(268436000 + id, 3, 10, 30, 10, 110, "", "field");
  }
  CliResult r = check({"--jobs", "4", "--format", "json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  nlohmann::json report = r.json();
  EXPECT_EQ(report.at("count"), 33);
  // A multiset keeps repeats, so a window reported twice shows up in the count of its id.
  std::multiset<int> ids;
  for (const nlohmann::json& w : report.at("windows")) {
    ids.insert(w.at("id").get<int>());
    EXPECT_TRUE(w.at("drawn_in_full")) << w.dump();
  }
  for (int id : {1, 2, 3, 10, 25, 39}) {
    EXPECT_EQ(ids.count(id), 1u) << id;
  }
  EXPECT_EQ(ids.size(), 33u);
  // The total alone could hide a fault: one window drawn twice and another skipped still gives 33
  // reports, but only 32 distinct ids.
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 33u) << "a window was drawn twice";
  EXPECT_EQ(window_of(report, 39).at("controls"), 1);
}

// One way to damage the repository. Each break_it must add a window with id 9 titled "Broken
// window", because the test searches the reports for both.
struct BrokenCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  std::string what;
  std::function<void(Repository&)> break_it;
  std::string box;  // the message box the broken window shows
};

class BrokenWindow : public CheckCommandTest, public ::testing::WithParamInterface<BrokenCase> {};

// Adds one broken window to the three good ones and expects it, and no other, to be marked as
// failed in both the table and the JUnit report.
TEST_P(BrokenWindow, ExitsOneAndNamesTheWindow) {
  GetParam().break_it(repo);
  CliResult r = check();
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  size_t row = r.out.find("Broken window");
  ASSERT_NE(row, std::string::npos) << r.out;
  size_t line_end = r.out.find('\n', row);
  // The search is limited to the window's own row, so a FAIL on another row would not satisfy it.
  // The box text is then looked for after the end of that row.
  EXPECT_NE(r.out.substr(row, line_end - row).find("FAIL"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("message box: " + GetParam().box, line_end), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("repo: 4 windows, 1 failed"), std::string::npos) << r.out;

  CliResult junit = check({"--format", "junit"});
  EXPECT_EQ(junit.exit_code, 1);
  EXPECT_NE(junit.out.find("failures=\"1\""), std::string::npos) << junit.out;
  size_t failing = junit.out.find("name=\"id 9 Broken window\"");
  ASSERT_NE(failing, std::string::npos) << junit.out;
  // The first failure after the broken window's name must also be the first in the whole report,
  // so no window listed before it carries one.
  EXPECT_EQ(junit.out.find("<failure", failing), junit.out.find("<failure")) << junit.out;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenWindow,
    ::testing::Values(BrokenCase{"null_coordinate",
                                 [](Repository& repo) {
                                   repo.add_window(9, 268436009, 0, 100, 0, 100, "Broken window");
                                   // The null stands in the first coordinate; the other three are
                                   // valid, so the box can only come from this one.
                                   repo.add_control(268436009, 0, nullptr, 30, 10, 110, "Lost");
                                 },
                                 "Error Invalid use of Null"},
                      BrokenCase{"missing_tab_page",
                                 [](Repository& repo) {
                                   repo.add_window(9, 268436009, 0, 300, 0, 400, "Broken window");
                                   repo.add_control(268436009, 5, 40, 280, 10, 390, "Fine",
                                                    "TAB_D_FINE", "", 2);
                                   // No window has id 77. The tab before it points to window 2,
                                   // which exists, so only the second tab is at fault.
                                   repo.add_control(268436009, 5, 40, 280, 10, 390, "Gone",
                                                    "TAB_D_GONE", "", 77);
                                 },
                                 "Error:Specified TAB Form not found"}),
    [](const auto& info) { return info.param.what; });

TEST_F(CheckCommandTest, StoredTextsCannotBreakTheReports) {
  // A title with markup, quotes, an escape sequence and a character XML cannot carry at all.
  std::string hostile = "<b>&\"x'\x1b[31m\x01";
  // The null coordinate below makes this window fail, so its title is also tested in the output
  // for failed windows.
  repo.add_window(9, 268436009, 0, 100, 0, 100, hostile);
  repo.add_control(268436009, 0, nullptr, 30, 10, 110, "Lost");

  CliResult table = check();
  EXPECT_EQ(table.out.find('\x1b'), std::string::npos) << "the title reached the terminal raw";
  // In the table each control byte becomes four visible characters, such as \x1b, while the markup
  // stays as it is.
  EXPECT_NE(table.out.find("<b>&\"x'\\x1b[31m\\x01"), std::string::npos) << table.out;

  CliResult junit = check({"--format", "junit"});
  // JUnit needs both steps: control bytes are written out as in the table, and the characters
  // special to XML become entities.
  EXPECT_NE(junit.out.find("name=\"id 9 &lt;b&gt;&amp;&quot;x&apos;\\x1b[31m\\x01\""),
            std::string::npos)
      << junit.out;
  EXPECT_EQ(junit.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(junit.out.find('\x01'), std::string::npos);

  CliResult json = check({"--format", "json"});
  nlohmann::json report = json.json();
  // JSON can carry control characters in its own escapes, so the parsed title must equal the
  // stored one exactly.
  EXPECT_EQ(window_of(report, 9).at("title"), hostile);
}

TEST_F(CheckCommandTest, ThePasswordComesFromTheEnvironmentAndIsNeverPrinted) {
  const std::string secret = "s3cret-pw;x";
  // A failing window makes each format print its failure details as well, which gives the password
  // more places to turn up.
  repo.add_window(9, 268436009, 0, 100, 0, 100, "Broken window");
  repo.add_control(268436009, 0, nullptr, 30, 10, 110, "Lost");
  for (const char* format : {"table", "json", "junit"}) {
    // Only the variable's name is on the command line; the value arrives through the environment
    // and takes the {password} place in the template.
    CliResult r = check({"--launch-template", "{window}|0|someone|{password}|oracle|{source}|",
                         "--password-env", "CHECK_PASSWORD", "--format", format},
                        {{"CHECK_PASSWORD", secret}});
    EXPECT_EQ(r.exit_code, 1) << format << ": " << r.err;
    // Searches for the start of the secret, not all of it, so a password cut at the semicolon or
    // escaped there would still be found.
    EXPECT_EQ(r.out.find("s3cret"), std::string::npos) << format << ": " << r.out;
    EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << format << ": " << r.err;
  }
}

struct UsageCase {
  std::string what;
  std::vector<std::string> args;
};

class CheckUsage : public CheckCommandTest, public ::testing::WithParamInterface<UsageCase> {};

// A usage mistake has its own exit status, 2, apart from the 1 of a failed window. Nothing may
// reach standard output, where a caller expects a report.
TEST_P(CheckUsage, ExitsTwoWithOneLine) {
  CliResult r = check(GetParam().args);
  EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
  EXPECT_EQ(line_count(r.err), 1u) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

// Each case is wrong in one respect. The template without {window} still has its seven fields, and
// the short one keeps {window} but has only five. The unknown source is a second --source after
// the one check passes itself.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CheckUsage,
    ::testing::Values(
        UsageCase{"unknown_source", {"--source", "elsewhere"}},
        UsageCase{"template_without_window", {"--launch-template", "1|0|||oracle|repo|"}},
        UsageCase{"template_too_short", {"--launch-template", "{window}|0|||oracle"}},
        UsageCase{"password_variable_unset", {"--password-env", "LUMARA_NO_SUCH_VARIABLE"}},
        UsageCase{"no_jobs", {"--jobs", "0"}}, UsageCase{"format", {"--format", "xml"}}),
    [](const auto& info) { return info.param.what; });

TEST_F(CheckCommandTest, AWindowRowWithoutKeysFailsAndTheOthersAreStillDrawn) {
  // The first window has neither an id nor a key, and the second has text where a number belongs.
  // Both count as failed: 3 + 2 windows, 2 failures.
  repo.add_window(nullptr, nullptr, 0, 100, 0, 100, "Keyless");
  repo.add_window(9, 268436009, "top", 100, 0, 100, "Bad edge");
  CliResult r = check({"--format", "json"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  nlohmann::json report = r.json();
  EXPECT_EQ(report.at("failed"), 2);
  EXPECT_EQ(report.at("count"), 5);
  EXPECT_EQ(window_of(report, 9).at("message_boxes"),
            nlohmann::json::array({"Error Type mismatch"}));
  // A window from the fixture is still drawn in full, so the bad rows did not end the run.
  EXPECT_TRUE(window_of(report, 1).at("drawn_in_full"));
}

TEST_F(CheckCommandTest, ARepositoryThatCannotBeReadIsNoSuccess) {
  // Without its table of windows the repository has nothing to list. That must not pass for a run
  // with no failures, so status 1 and a message on standard error are expected.
  repo.exec("drop table table_window_db");
  CliResult r = check();
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.err.find("cannot read the windows of repo"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lumara::testing
