/*
 * Checks who may use the web host in each authentication mode. A policy is made from the settings
 * and then applied to the address of the peer and the user headers it sent. What decides is
 * whether that address lies in a trusted proxy range, since a user header counts from there and
 * from nowhere else. One test runs a table through the form that takes plain values, and the other
 * passes a whole HTTP request.
 */
#include "host/web/access_check.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

namespace ip = boost::asio::ip;
namespace http = boost::beast::http;
using platform::settings::AuthMode;

// Trusts one IPv4 and one IPv6 range in every mode, so the cases differ just in mode, peer and
// headers.
AccessPolicy policy(AuthMode mode) {
  platform::settings::WebSettings web;
  web.auth = mode;
  web.trusted_proxies = {"10.0.0.0/8", "fd00::/8"};
  return access_policy_of(web);
}

TEST(AccessCheckTest, EachModeLetsInOnlyWhomItShould) {
  const char* kProxy = "10.0.0.2";
  const char* kStranger = "203.0.113.5";
  struct Case {
    const char* what;
    AuthMode mode;
    const char* peer;
    // The fields stay apart so that a repeated header can be noticed. Views with a length can also
    // hold a NUL, where a plain C string would end at "ann".
    std::vector<std::string_view> users;  // every user header field
    bool allowed;
    http::status status;
    const char* user;
  } cases[] = {
      {"none: anyone", AuthMode::None, kStranger, {}, true, http::status::ok, ""},
      {"none: a stranger's header names nobody",
       AuthMode::None,
       kStranger,
       {"admin"},
       true,
       http::status::ok,
       ""},
      {"none: the proxy's header names its user",
       AuthMode::None,
       kProxy,
       {"ann"},
       true,
       http::status::ok,
       "ann"},
      {"proxy: user from the proxy",
       AuthMode::Proxy,
       kProxy,
       {"ann"},
       true,
       http::status::ok,
       "ann"},
      {"proxy: from IPv6 proxy",
       AuthMode::Proxy,
       "fd00::7",
       {"ann"},
       true,
       http::status::ok,
       "ann"},
      {"proxy: v4-mapped proxy",
       AuthMode::Proxy,
       "::ffff:10.0.0.2",
       {"ann"},
       true,
       http::status::ok,
       "ann"},
      {"proxy: header straight from a stranger",
       AuthMode::Proxy,
       kStranger,
       {"admin"},
       false,
       http::status::forbidden,
       ""},
      {"proxy: no header", AuthMode::Proxy, kProxy, {}, false, http::status::unauthorized, ""},
      {"proxy: empty header", AuthMode::Proxy, kProxy, {""}, false, http::status::unauthorized, ""},
      {"proxy: two headers",
       AuthMode::Proxy,
       kProxy,
       {"ann", "admin"},
       false,
       http::status::unauthorized,
       ""},
      {"proxy: a line break in the name",
       AuthMode::Proxy,
       kProxy,
       {"ann\nforged=1"},
       false,
       http::status::unauthorized,
       ""},
      {"proxy: a NUL in the name",
       AuthMode::Proxy,
       kProxy,
       {std::string_view("ann\0x", 5)},
       false,
       http::status::unauthorized,
       ""},
      {"ticket: a stranger needs a ticket",
       AuthMode::Ticket,
       kStranger,
       {"admin"},
       false,
       http::status::forbidden,
       ""},
      {"ticket: a user from the proxy",
       AuthMode::Ticket,
       kProxy,
       {"ann"},
       true,
       http::status::ok,
       "ann"},
  };
  for (const Case& c : cases) {
    Access access = check_access(policy(c.mode), ip::make_address(c.peer), c.users, {});
    EXPECT_EQ(access.allowed, c.allowed) << c.what;
    EXPECT_EQ(access.status, c.status) << c.what;
    EXPECT_EQ(access.user, c.user) << c.what;
    // A reason is given exactly when access is refused.
    EXPECT_EQ(access.reason.empty(), c.allowed) << c.what;
  }
  // A user name may have up to 256 bytes; the next check shows that one more is refused.
  std::string longest(256, 'u');
  EXPECT_TRUE(check_access(policy(AuthMode::Proxy), ip::make_address(kProxy),
                           {std::string_view(longest)}, {})
                  .allowed);
  std::string too_long(257, 'u');
  EXPECT_FALSE(check_access(policy(AuthMode::Proxy), ip::make_address(kProxy),
                            {std::string_view(too_long)}, {})
                   .allowed);
}

TEST(AccessCheckTest, ReadsTheConfiguredHeaderAndTheClientOfARequest) {
  platform::settings::WebSettings web;
  web.auth = AuthMode::Proxy;
  web.user_header = "X-Remote-User";
  // An address without a prefix length is accepted and trusts that one host.
  web.trusted_proxies = {"10.0.0.2"};
  AccessPolicy p = access_policy_of(web);
  http::request<http::string_body> request{http::verb::get, "/form", 11};
  // With another header configured, this one must be ignored even though it comes from the proxy.
  request.set("X-Forwarded-User", "wrong-header");
  request.set("X-Remote-User", "ann");
  request.set("X-Forwarded-For", "198.51.100.1");
  Access access = check_access(p, ip::make_address("10.0.0.2"), request);
  EXPECT_TRUE(access.allowed);
  EXPECT_EQ(access.user, "ann");
  // The peer is the proxy, so the client is taken from X-Forwarded-For and not from the
  // connection.
  EXPECT_EQ(access.client, "198.51.100.1");
  Access direct = check_access(p, ip::make_address("198.51.100.9"), request);
  EXPECT_FALSE(direct.allowed);
  EXPECT_EQ(direct.client, "198.51.100.9") << "a stranger's X-Forwarded-For is not believed";

  // An IPv4 prefix has at most 32 bits. The bad range must stop the policy from being made, before
  // any request is judged by it.
  web.trusted_proxies = {"10.0.0.0/33"};
  EXPECT_THROW(access_policy_of(web), std::invalid_argument);
}

}  // namespace
}  // namespace host::web
