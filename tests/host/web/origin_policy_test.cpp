/*
 * Checks which browser origins may connect. A policy is built from a list of origins and the
 * server's own address and port; the list, when given, takes the place of the server's own origin.
 * forwarded_origin works out the origin named by a proxy's headers, and the policy accepts it as a
 * second argument that counts beside the server's own.
 */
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
  for (const Case& c : cases) {
    EXPECT_EQ(policy.allows(c.origin), c.allowed) << c.origin;
  }
}

TEST(OriginPolicyTest, ListedOriginsReplaceTheDefault) {
  OriginPolicy policy({"https://forms.example.com"}, "127.0.0.1", 8080);
  EXPECT_TRUE(policy.allows("https://forms.example.com"));
  EXPECT_FALSE(policy.allows("http://127.0.0.1:8080"));
}

TEST(OriginPolicyTest, AServerOnAnotherAddressAllowsThatAddressOnly) {
  // The name localhost is accepted for the loopback address only, so it gains nothing here.
  OriginPolicy policy({}, "10.1.2.3", 80);
  EXPECT_TRUE(policy.allows("http://10.1.2.3:80"));
  EXPECT_FALSE(policy.allows("http://localhost:80"));
}

// Behind a trusted proxy the page's own origin is the one the proxy names; from anyone else the
// same headers change nothing.
TEST(OriginPolicyTest, TheOriginATrustedProxyNamesCountsAsTheServersOwn) {
  TrustedProxies proxies({"10.0.0.5"});
  // The headers count only when the peer is a listed proxy, and an IPv4-mapped peer address equals
  // its plain IPv4 form. In a comma-separated header the last entry is used, so "evil.example,
  // f.example" gives f.example. Without X-Forwarded-Proto the scheme is http, and a host that
  // carries a path or a user gives no origin at all.
  struct Case {
    const char* what;
    const char* peer;
    std::vector<std::pair<const char*, const char*>> headers;
    std::optional<std::string> forwarded;
  } cases[] = {
      {"proto and host",
       "10.0.0.5",
       {{"X-Forwarded-Proto", "https"}, {"X-Forwarded-Host", "127.0.0.1:8443"}},
       "https://127.0.0.1:8443"},
      {"IPv4-mapped proxy",
       "::ffff:10.0.0.5",
       {{"X-Forwarded-Proto", "https"}, {"X-Forwarded-Host", "f.example"}},
       "https://f.example"},
      {"Host when no X-Forwarded-Host",
       "10.0.0.5",
       {{"Host", "f.example:8080"}},
       "http://f.example:8080"},
      {"default port dropped",
       "10.0.0.5",
       {{"X-Forwarded-Proto", "HTTPS"}, {"X-Forwarded-Host", "f.example:443"}},
       "https://f.example"},
      {"nearest proxy's entry",
       "10.0.0.5",
       {{"X-Forwarded-Proto", "http, https"}, {"X-Forwarded-Host", "evil.example, f.example"}},
       "https://f.example"},
      {"untrusted peer",
       "10.0.0.6",
       {{"X-Forwarded-Proto", "https"}, {"X-Forwarded-Host", "f.example"}},
       std::nullopt},
      {"other scheme",
       "10.0.0.5",
       {{"X-Forwarded-Proto", "javascript"}, {"X-Forwarded-Host", "f.example"}},
       std::nullopt},
      {"host with a path", "10.0.0.5", {{"X-Forwarded-Host", "f.example/x"}}, std::nullopt},
      {"host with a user", "10.0.0.5", {{"X-Forwarded-Host", "a@f.example"}}, std::nullopt},
      {"no host at all", "10.0.0.5", {{"X-Forwarded-Proto", "https"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh request for each case keeps headers of the previous one from leaking into it.
    HttpRequest request;
    for (const auto& [name, value] : c.headers) {
      request.insert(name, value);
    }
    EXPECT_EQ(forwarded_origin(proxies, boost::asio::ip::make_address(c.peer), request),
              c.forwarded)
        << c.what;
  }

  OriginPolicy own({}, "127.0.0.1", 8080);
  // The second argument is the forwarded origin. Letter case and a trailing slash make no
  // difference in the comparison.
  EXPECT_TRUE(own.allows("https://f.example", "https://f.example"));
  EXPECT_TRUE(own.allows("HTTPS://F.example/", "https://f.example"));
  EXPECT_FALSE(own.allows("https://evil.example", "https://f.example"));
  // An empty origin stays refused even when a proxy has named one.
  EXPECT_FALSE(own.allows("", "https://f.example"));
  // The forwarded origin is added to the server's own and does not replace it.
  EXPECT_TRUE(own.allows("http://127.0.0.1:8080", "https://f.example"));
  OriginPolicy listed({"https://forms.example"}, "127.0.0.1", 8080);
  EXPECT_FALSE(listed.allows("https://f.example", "https://f.example"))
      << "listed origins are the whole list";
}

}  // namespace
}  // namespace host::web
