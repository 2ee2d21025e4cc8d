/*
 * Checks the parser that turns one line of a script into either a user event or a view_form call.
 * Good lines are compared field by field with the variant that comes back, while bad lines must
 * throw ScriptedEventError. Event lines are a word, a control name and an argument that depends on
 * the word; view_form takes seven values between bars. The last test reads the error text itself,
 * because a refusal quotes the line and the line holds a password.
 */
#include "host/headless/scripted_event.h"

#include <gtest/gtest.h>

namespace {

using host::headless::parse_scripted_event;
using host::headless::ScriptedEventError;
using host::headless::ViewFormCall;
using Kind = lumara::UserEvent::Kind;

// One line and the event it must give. A field the kind does not use keeps its empty value: no
// text for a scroll, 0 for typed text, even when that text is "42".
struct WellFormed {
  std::string text;
  Kind kind;
  std::string control;
  std::string event_text;
  int32_t value;
};

class WellFormedEvent : public ::testing::TestWithParam<WellFormed> {};

TEST_P(WellFormedEvent, ReadsKindControlAndArgument) {
  const WellFormed& c = GetParam();
  // std::get throws when the parser returned a ViewFormCall, so a wrong variant fails the test
  // too.
  lumara::UserEvent event = std::get<lumara::UserEvent>(parse_scripted_event(c.text));
  EXPECT_EQ(event.kind, c.kind);
  EXPECT_EQ(event.control, c.control);
  EXPECT_EQ(event.text, c.event_text);
  EXPECT_EQ(event.value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Events, WellFormedEvent,
    ::testing::Values(WellFormed{"click Command0", Kind::Click, "Command0", "", 0},
                      WellFormed{"type Text1(0) 42", Kind::Text, "Text1(0)", "42", 0},
                      // The text is everything after the name, inner and edge blanks kept.
                      WellFormed{"type Text1(0) Nordwind  GmbH ", Kind::Text, "Text1(0)",
                                 "Nordwind  GmbH ", 0},
                      WellFormed{"type Text1(0)", Kind::Text, "Text1(0)", "", 0},
                      WellFormed{"scroll VScroll1 600", Kind::Scroll, "VScroll1", "", 600},
                      WellFormed{"scroll HScroll1 -40", Kind::Scroll, "HScroll1", "", -40},
                      WellFormed{"tab SSTab1(0) 2", Kind::Tab, "SSTab1(0)", "", 2},
                      WellFormed{"  click   Command3", Kind::Click, "Command3", "", 0}));

class MalformedEvent : public ::testing::TestWithParam<std::string> {};

TEST_P(MalformedEvent, IsRefusedWithAReason) {
  EXPECT_THROW(parse_scripted_event(GetParam()), ScriptedEventError);
}

// Words are matched in their exact case, and a number must use up its whole argument, so "6x"
// fails. 99999999999 and 2147483648 do not fit an int32_t, whose largest value is 2147483647. The
// view_form lines with six and with eight values are both refused.
INSTANTIATE_TEST_SUITE_P(
    Events, MalformedEvent,
    ::testing::Values("", "click", "drag Command0", "Click Command0", "click Command0 twice",
                      "scroll VScroll1", "scroll VScroll1 abc", "scroll VScroll1 6x",
                      "tab SSTab1(0) 1 2", "tab SSTab1(0) 99999999999", "view_form",
                      "view_form 1|0|u|pw|oracle|repo", "view_form 1|0|u|pw|oracle|repo||x",
                      "view_form x|0|u|pw|oracle|repo|", "view_form 1|2147483648|u|pw|oracle|repo|",
                      "view_form 1.5|0|u|pw|oracle|repo|"));

TEST(ViewFormEvent, SplitsSevenValuesOnBarsKeepingBlanksAndEmptyValues) {
  // Blanks before the first value are skipped, but those around the password belong to it. The bar
  // at the end opens a seventh, empty value, without which the call would be one short.
  ViewFormCall call = std::get<ViewFormCall>(
      parse_scripted_event("view_form  268436304|-7|Anna Berg| p w |SQL Server|srv|"));
  EXPECT_EQ(call.form_objid, 268436304);
  EXPECT_EQ(call.rc_objid, -7);
  EXPECT_EQ(call.user_name, "Anna Berg");
  EXPECT_EQ(call.password, " p w ");
  EXPECT_EQ(call.db_type, "SQL Server");
  EXPECT_EQ(call.db_server, "srv");
  EXPECT_EQ(call.db_name, "");
}

TEST(ViewFormEvent, ReasonsForARefusalNeverShowThePassword) {
  // The lines fail in different ways: a first value that is no number, six values and four values.
  // The password must be masked in each, even where the count is already wrong.
  for (const char* text : {"view_form x|0|u|Secret-77|oracle|repo|",
                           "view_form 1|0|u|Secret-77|oracle|repo", "view_form 1|0|u|Secret-77"}) {
    try {
      parse_scripted_event(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ScriptedEventError& e) {
      std::string reason = e.what();
      EXPECT_EQ(reason.find("Secret-77"), std::string::npos) << reason;
      // The reason still quotes the line, with *** in the place of the fourth value, so the writer
      // of a script can find the mistake.
      EXPECT_NE(reason.find("|u|***"), std::string::npos) << reason;
    }
  }
}

}  // namespace
