/*
 * Decides whether a request may go on, from the peer's address, its user headers and the
 * configured mode. check_access first works out the client address and the user, then lets the
 * mode judge them; refused turns the same Access into a refusal.
 */
#include "host/web/access_check.h"

#include <algorithm>

namespace host::web {

namespace http = boost::beast::http;
using platform::settings::AuthMode;

namespace {

constexpr size_t kLongestUser = 256;

bool is_user_name(std::string_view name) {
  if (name.empty() || name.size() > kLongestUser) {
    return false;
  }
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Compared as unsigned, so bytes from 0x80 up, as in UTF-8 names, pass; a signed char would be
    // negative and count as a control character.
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// Takes the Access by value and changes just the verdict, so client and user remain filled in on a
// refusal.
Access refused(Access access, http::status status, std::string reason) {
  access.allowed = false;
  access.status = status;
  access.reason = std::move(reason);
  return access;
}

}  // namespace

AccessPolicy access_policy_of(const platform::settings::WebSettings& web) {
  AccessPolicy policy;
  policy.mode = web.auth;
  policy.user_header = web.user_header;
  policy.proxies = TrustedProxies(web.trusted_proxies);
  return policy;
}

Access check_access(const AccessPolicy& policy, const boost::asio::ip::address& peer,
                    const std::vector<std::string_view>& user_headers,
                    const std::vector<std::string_view>& forwarded_for) {
  Access access;
  access.client = client_address(policy.proxies, peer, forwarded_for);
  bool from_proxy = policy.proxies.contains(plain_address(peer));
  bool user_valid = false;
  // With several user headers none is picked and the user stays empty; the mode then decides what
  // that means.
  if (from_proxy && user_headers.size() == 1 && is_user_name(user_headers.front())) {
    access.user = std::string(user_headers.front());
    user_valid = true;
  }

  switch (policy.mode) {
    case AuthMode::None:
      access.allowed = true;
      return access;
    case AuthMode::Proxy:
      if (!from_proxy) {
        return refused(access, http::status::forbidden,
                       "Forbidden: this server is reached only through its proxy");
      }
      if (!user_valid) {
        return refused(access, http::status::unauthorized,
                       "Unauthorized: the proxy named no valid user");
      }
      access.allowed = true;
      return access;
    case AuthMode::Ticket:
      // No separate proxy test is needed, since user_valid is set only for a trusted proxy.
      if (!user_valid) {
        return refused(access, http::status::forbidden,
                       "Forbidden: documents open here only from a launch ticket");
      }
      access.allowed = true;
      return access;
  }
  // Reached for a mode outside the cases above, which is refused.
  return refused(access, http::status::forbidden, "Forbidden");
}

}  // namespace host::web
