/*
 * Checks how a request target is rewritten when a base path is configured: the base goes, a
 * leading slash and the query stay, and a target outside the base gives nullopt.
 */
#include "host/web/base_path.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

TEST(BasePathTest, TargetsUnderTheBaseLoseIt) {
  struct Case {
    const char* target;
    std::optional<std::string> under;
  } cases[] = {
      {"/forms/form?p=1|0|u||oracle|demo|", "/form?p=1|0|u||oracle|demo|"},
      {"/forms/form%3F1|0", "/form%3F1|0"},
      {"/forms/ws", "/ws"},
      {"/forms/", "/"},
      {"/forms", "/"},
      {"/forms?x=1", "/?x=1"},
      {"/formsx/form", std::nullopt},
      {"/form?p=1", std::nullopt},
      {"/", std::nullopt},
      {"/Forms/form", std::nullopt},
  };
  for (const Case& c : cases) {
    // The comparison is case-sensitive and ends at a path boundary: "/formsx/form" and
    // "/Forms/form" are both outside "/forms/".
    EXPECT_EQ(target_under_base(c.target, "/forms/"), c.under) << c.target;
  }
  EXPECT_EQ(target_under_base("/form?p=1", "/"), "/form?p=1");
}

}  // namespace
}  // namespace host::web
