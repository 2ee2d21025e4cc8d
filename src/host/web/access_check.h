#pragma once
// Who is asking: one check for every route that opens a document or shows the server's
// inside (documents, POST /launch, /metrics on the main port, the catalog).

#include <string>

#include <boost/asio/ip/address.hpp>
#include <boost/beast/http.hpp>

#include "host/web/client_address.h"
#include "platform/settings/settings.h"

namespace host::web {

struct AccessPolicy {
  platform::settings::AuthMode mode = platform::settings::AuthMode::None;
  std::string user_header = "X-Forwarded-User";
  TrustedProxies proxies;
};

// Throws std::invalid_argument when [web] trusted_proxies holds an entry that is no address.
AccessPolicy access_policy_of(const platform::settings::WebSettings& web);

struct Access {
  // auth none: always; proxy: a trusted proxy named a valid user; ticket: the same (a document
  // page also opens for a valid ticket, which the page route checks itself).
  bool allowed = false;
  boost::beast::http::status status = boost::beast::http::status::ok;  // 401 or 403 if refused
  std::string reason;  // one line for the refused client
  std::string user;    // the user a trusted proxy named; empty when none did
  std::string client;  // the client address, for limits and logs
};

// The user header is read only on connections from a trusted proxy; from anyone else it is
// ignored. A user name must be 1 to 256 bytes of printable text; a request with the header
// twice is refused.
template <typename Body, typename Fields>
Access check_access(const AccessPolicy& policy, const boost::asio::ip::address& peer,
                    const boost::beast::http::request<Body, Fields>& request);

// The same check on facts already taken from the request: the values of every user header
// field (from any peer) and every X-Forwarded-For field.
Access check_access(const AccessPolicy& policy, const boost::asio::ip::address& peer,
                    const std::vector<std::string_view>& user_headers,
                    const std::vector<std::string_view>& forwarded_for);

template <typename Body, typename Fields>
Access check_access(const AccessPolicy& policy, const boost::asio::ip::address& peer,
                    const boost::beast::http::request<Body, Fields>& request) {
  std::vector<std::string_view> users;
  auto [begin, end] = request.equal_range(policy.user_header);
  for (auto it = begin; it != end; ++it) {
    users.emplace_back(it->value().data(), it->value().size());
  }
  return check_access(policy, peer, users, forwarded_for_of(request));
}

}  // namespace host::web
