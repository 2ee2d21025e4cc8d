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
  };
  for (const Case& c : cases) EXPECT_EQ(address_for_log(c.address), c.logged) << c.address;
}

TEST(LogSafetyTest, PasswordValuesAreMasked) {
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
      {"nothing to hide", "nothing to hide"},
  };
  for (const Case& c : cases) EXPECT_EQ(without_secrets(c.text), c.safe) << c.text;
}

}  // namespace
}  // namespace host::web
