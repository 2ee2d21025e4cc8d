/*
 * Checks normalized_base_path: an accepted path comes back with a slash at both ends, a refused
 * one as nullopt.
 */
#include "platform/settings/base_path.h"

#include <gtest/gtest.h>

namespace platform::settings {
namespace {

// An empty text means the root, and a missing final slash is added, but a missing first slash is
// refused. So are doubled slashes, dot segments and percent escapes.
TEST(BasePathTest, OnlyPlainPathsAreAcceptedAndEndWithASlash) {
  struct Case {
    const char* text;
    std::optional<std::string> base;
  } cases[] = {
      {"", "/"},
      {"/", "/"},
      {"/forms", "/forms/"},
      {"/forms/", "/forms/"},
      {"/apps/forms-1.2_x~/", "/apps/forms-1.2_x~/"},
      {"forms/", std::nullopt},
      {"//forms/", std::nullopt},
      {"/forms//x/", std::nullopt},
      {"/../forms/", std::nullopt},
      {"/forms/./", std::nullopt},
      {"/for ms/", std::nullopt},
      {"/forms\r\nSet-Cookie: x/", std::nullopt},
      {"/forms\"onload=/", std::nullopt},
      {"/f%2e%2e/", std::nullopt},
      {"/forms?x/", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalized_base_path(c.text), c.base) << c.text;
  }
}

}  // namespace
}  // namespace platform::settings
