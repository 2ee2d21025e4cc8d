/*
 * Checks the functions that prepare text for the log: one cuts an address before its launch
 * string, one masks password values, and one makes a value from outside fit on a single quoted
 * line. The last also masks passwords, so the rules meet in log_value.
 */
#include "host/web/log_safety.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

TEST(LogSafetyTest, AnAddressIsLoggedWithoutItsLaunchString) {
  struct Case {
    const char* address;
    const char* logged;
  } cases[] = {
      {"http://h:8080/form?p=1|0|u|secret|oracle|s|", "http://h:8080/form"},
      {"http://h:8080/form%3F1|0|u|secret|sq|s|db", "http://h:8080/form"},
      {"http://h:8080/form%3f1|0|u|secret|sq|s|db", "http://h:8080/form"},
      {"http://h:8080/form", "http://h:8080/form"},
      {"http://h/x%3Fa?b", "http://h/x"},
      {"http://h/form\n2026-12-18T10:00:00.000 info forged?p=",
       "http://h/form\\n2026-12-18T10:00:00.000 info forged"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(address_for_log(c.address), c.logged) << c.address;
  }
}

TEST(LogSafetyTest, PasswordValuesAreMasked) {
  // A separator inside a quoted or braced value does not end it: in {se;cr}}et} the doubled brace
  // stands for one brace, and the value runs to the last one. An unclosed brace in an earlier
  // field must not hide the password after it.
  struct Case {
    const char* text;
    const char* safe;
  } cases[] = {
      {"Driver=X;UID=u;PWD=s3cret;Server=h", "Driver=X;UID=u;PWD=***;Server=h"},
      {"UID=u;pwd={se;cr}}et};Server=h", "UID=u;pwd=***;Server=h"},
      {R"(User Id=u;Password="a;b""c";server=s)", "User Id=u;Password=***;server=s"},
      {R"({"password": "a\"b,c", "user": "u"})", R"({"password": "***", "user": "u"})"},
      {"User Id=u;Password=abc;Data Source=d", "User Id=u;Password=***;Data Source=d"},
      {R"({"password": "abc", "user": "u"})", R"({"password": "***", "user": "u"})"},
      {"User Id={x;Password=Secret123;Data Source=d", "User Id={x;Password=***;Data Source=d"},
      {R"({"Password" : "x", "password":1})", R"({"Password" : "***", "password":1})"},
      {"nothing to hide", "nothing to hide"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(without_secrets(c.text), c.safe) << c.text;
  }
}

// A value from outside can neither start a line of its own nor close the quotes around it.
TEST(LogSafetyTest, ValuesStayOnTheirLineAndInsideTheirQuotes) {
  // The text is a std::string because one case contains a zero byte; its explicit length of 18
  // keeps the part after "nul". Line separators outside ASCII are escaped too, while other UTF-8
  // text passes unchanged.
  struct Case {
    std::string text;
    std::string logged;
  } cases[] = {
      {"a\nb\r\nc\td", R"(a\nb\r\nc\td)"},
      {"ends\" forged=\"1", R"(ends\" forged=\"1)"},
      {"back\\slash", R"(back\\slash)"},
      {std::string("nul\0bell\a\x1b[31mdel\x7f", 18), R"(nul\x00bell\x07\x1b[31mdel\x7f)"},
      {"nel\xc2\x85ls\xe2\x80\xa8ps\xe2\x80\xa9", R"(nel\u0085ls\u2028ps\u2029)"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"PWD=se\ncret;x=1", "PWD=***;x=1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(log_value(c.text), c.logged) << c.text;
  }
}

}  // namespace
}  // namespace host::web
