// Exit statuses of `lumara render` and its one-line reports of usage and settings errors.

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace lumara::testing {
namespace {

// The main view (1500 twips high) is far smaller than a client area 40000 twips high, so
// VScroll1's range is -32768..0; the scroll handler moves the view to minus the value, and
// minus -32768 overflows 16 bits inside the handler.
const std::vector<std::string> kTallClient = {"--client-size", "12000x40000", "--launch",
                                              "1|0|u||oracle|repo|"};

class RenderExitStatusTest : public RenderFixture {
 protected:
  // The repository holds one window, id 1 with objid 1001, and one control in it. A launch string
  // that begins with 1 therefore draws a window, while one that begins with 5 finds none.
  RenderExitStatusTest() {
    repo.add_window(1, 1001, 0, 100, 0, 200, "Small");
    repo.add_control(1001, 0, 10, 30, 10, 110, "Name");
  }

  // Takes the whole argument list, unlike render_launch, so a test can set the client size as
  // well. Events are appended in the order given, and the tests rely on that order.
  CliResult render_with_events(std::vector<std::string> args,
                               const std::vector<std::string>& events) {
    for (const std::string& e : events) {
      args.push_back("--event");
      args.push_back(e);
    }
    return render(args);
  }
};

TEST_F(RenderExitStatusTest, ZeroWhenTheWindowIsDrawnWithoutABox) {
  CliResult r = render_launch("1|0|u||oracle|repo|");
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST_F(RenderExitStatusTest, ThreeWhenAMessageBoxWasShown) {
  CliResult r = render_launch("5|0|u||oracle|repo|");
  EXPECT_EQ(r.exit_code, 3) << r.err;
  // The whole array is compared, so a further box, another order or a lost trailing space in
  // "Error " fails the test.
  EXPECT_EQ(r.json().at("message_boxes"), nlohmann::json::array({"Form not found", "Error "}));
}

TEST_F(RenderExitStatusTest, FourWhenARunTimeErrorEscapedAHandlerAndTheDocumentGoesOn) {
  // The first value gives 32768, one more than a 16-bit integer holds, so its handler fails. The
  // second gives 30 and can only take effect if the document still handles events after the error.
  CliResult r = render_with_events(kTallClient, {"scroll VScroll1 -32768", "scroll VScroll1 -30"});
  EXPECT_EQ(r.exit_code, 4) << r.err;
  nlohmann::json dump = r.json();
  // An ASSERT, because the next lines read element 0 and must not run on an empty array.
  ASSERT_EQ(dump.at("unhandled").size(), 1u);
  EXPECT_FALSE(dump.at("unhandled")[0].get<std::string>().empty());
  EXPECT_NE(r.err.find(dump.at("unhandled")[0].get<std::string>()), std::string::npos)
      << "the escaped error is logged on stderr";
  // Minus -30 is 30, which shows that the second scroll moved the view.
  EXPECT_EQ(control_of(dump, "Picture1(0)").at("props").at("Top"), 30);
}

TEST_F(RenderExitStatusTest, FourWhenTheStartUpHandlerFails) {
  // More items than a 16-bit count holds: counting them overflows inside the start-up handler.
  CliResult r = render_launch(std::string(40000, '|'));
  EXPECT_EQ(r.exit_code, 4) << r.err;
  nlohmann::json dump = r.json();
  EXPECT_EQ(dump.at("unhandled").size(), 1u);
  // The label of window 1 must be absent, as the failed start-up draws no window.
  EXPECT_FALSE(has_control(dump, "Label1(1)"));
}

TEST_F(RenderExitStatusTest, FourWinsOverThree) {
  // The first tab's window is missing: its page reports that in a box while the view is drawn.
  repo.add_control(1001, 5, 40, 90, 10, 190, "Missing", "TAB_D_MISSING", "", 9);
  // The box alone would give 3 and the overflow alone 4. With both in one run the status is 4, and
  // the dump still lists each of them.
  CliResult r = render_with_events(kTallClient, {"scroll VScroll1 -32768"});
  EXPECT_EQ(r.exit_code, 4) << r.err;
  nlohmann::json dump = r.json();
  EXPECT_EQ(dump.at("message_boxes"),
            nlohmann::json::array({"Error:Specified TAB Form not found"}));
  EXPECT_EQ(dump.at("unhandled").size(), 1u);
}

TEST_F(RenderExitStatusTest, DroppedEventsAreNoError) {
  // One event names a control that does not exist, the other a control that is hidden. Neither may
  // change the status from 0.
  CliResult r = render_launch("1|0|u||oracle|repo|", {"click NoSuchButton", "click Command0"});
  EXPECT_EQ(r.exit_code, 0) << r.err;  // Command0 is hidden once a window is drawn
}

// `what` becomes the test's name, and `args` follow the `render --settings FILE` that the fixture
// supplies, so even the empty list runs with valid settings.
struct UsageCase {
  std::string what;
  std::vector<std::string> args;
};

class RenderUsageError : public RenderExitStatusTest,
                         public ::testing::WithParamInterface<UsageCase> {};

// Standard output must stay empty, so a caller that reads the dump from it never gets a partial
// one along with status 2.
TEST_P(RenderUsageError, ExitsWithTwoAndOneLineOnStderr) {
  CliResult r = render(GetParam().args);
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_EQ(line_count(r.err), 1u) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

// Apart from the first case, each list carries a launch string that draws a window elsewhere in
// these tests, so the refusal comes from the argument under test. "0x9000" is a width of 0 and a
// height of 9000, not a hexadecimal number.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RenderUsageError,
    ::testing::Values(
        UsageCase{"no address", {}},
        UsageCase{"launch and address", {"--launch", "1|0|u||oracle|repo|", "--address", "x"}},
        UsageCase{"unknown event", {"--launch", "1|0|u||oracle|repo|", "--event", "drag X"}},
        UsageCase{"event number", {"--launch", "1|0|u||oracle|repo|", "--event", "tab S one"}},
        UsageCase{"client size", {"--client-size", "12000", "--launch", "1|0|u||oracle|repo|"}},
        UsageCase{"zero client", {"--client-size", "0x9000", "--launch", "1|0|u||oracle|repo|"}},
        UsageCase{"dpi zero", {"--dpi", "0", "--launch", "1|0|u||oracle|repo|"}},
        UsageCase{"dpi text", {"--dpi", "many", "--launch", "1|0|u||oracle|repo|"}},
        UsageCase{"format", {"--format", "pdf", "--launch", "1|0|u||oracle|repo|"}},
        UsageCase{"png needs out", {"--format", "png", "--launch", "1|0|u||oracle|repo|"}},
        UsageCase{"unknown option", {"--colour", "--launch", "1|0|u||oracle|repo|"}}),
    [](const auto& info) {
      std::string name = info.param.what;
      // GoogleTest accepts only letters, digits and underscores in these names, so "no address"
      // becomes "no_address". Two cases must not end up with the same name.
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// Here `what` is used as the test name unchanged, so it must be written without spaces.
struct SettingsCase {
  std::string what;
  std::string toml;
};

class BadSettings : public RenderExitStatusTest,
                    public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(BadSettings, ExitWithTwoAndOneLineNamingTheFile) {
  // Replaces the file the fixture's constructor wrote, at the path render_launch passes on. The
  // route to the repository goes with it, yet the status must be 2 and not the 3 of a message box:
  // the settings are rejected before the document runs.
  dir.write("lumara.toml", GetParam().toml);
  CliResult r = render_launch("1|0|u||oracle|repo|");
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_EQ(line_count(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find("lumara.toml"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

// One case breaks the TOML syntax with an unclosed table header. The other two parse but give a
// value of the wrong type, text for a number and a number for text.
INSTANTIATE_TEST_SUITE_P(Files, BadSettings,
                         ::testing::Values(SettingsCase{"malformed", "[screen\ndpi = 96\n"},
                                           SettingsCase{"wrong_type", "[screen]\ndpi = \"x\"\n"},
                                           SettingsCase{"odbc_not_text",
                                                        "[data_sources.repo]\nodbc = 5\n"}),
                         [](const auto& info) { return info.param.what; });

TEST_F(RenderExitStatusTest, MissingSettingsFileIsASettingsError) {
  // Calls run_lumara directly because render() would add its own --settings with a file that
  // exists.
  CliResult r = run_lumara({"render", "--settings", (dir.path() / "absent.toml").string(),
                            "--launch", "1|0|u||oracle|repo|"});
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_EQ(line_count(r.err), 1u) << r.err;
}

}  // namespace
}  // namespace lumara::testing
