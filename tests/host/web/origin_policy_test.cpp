#include "host/web/origin_policy.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

TEST(OriginPolicyTest, AllowsOnlyTheServersOwnOriginByDefault) {
  OriginPolicy policy({}, "127.0.0.1", 8080);
  struct Case {
    const char* origin;
    bool allowed;
  } cases[] = {
      {"http://127.0.0.1:8080", true},
      {"http://localhost:8080", true},
      {"HTTP://LOCALHOST:8080", true},
      {"http://127.0.0.1:8081", false},
      {"https://127.0.0.1:8080", false},
      {"http://evil.example", false},
      {"null", false},
      {"", false},
      {"http://127.0.0.1:8080.evil.example", false},
  };
  for (const Case& c : cases) EXPECT_EQ(policy.allows(c.origin), c.allowed) << c.origin;
}

TEST(OriginPolicyTest, ListedOriginsReplaceTheDefault) {
  OriginPolicy policy({"https://forms.example.com"}, "127.0.0.1", 8080);
  EXPECT_TRUE(policy.allows("https://forms.example.com"));
  EXPECT_FALSE(policy.allows("http://127.0.0.1:8080"));
}

TEST(OriginPolicyTest, AServerOnAnotherAddressAllowsThatAddressOnly) {
  OriginPolicy policy({}, "10.1.2.3", 80);
  EXPECT_TRUE(policy.allows("http://10.1.2.3:80"));
  EXPECT_FALSE(policy.allows("http://localhost:80"));
}

}  // namespace
}  // namespace host::web
