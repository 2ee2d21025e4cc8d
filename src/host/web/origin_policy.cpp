/*
 * Decides whether a page's Origin is accepted and works out which origin a proxied page was served
 * from. The constructor puts the accepted origins through lower once, and allows does the same to
 * its inputs, so matching is plain string equality. forwarded_origin reads the request headers
 * only for a peer in the proxy list, and allows takes its result as the second argument.
 */
#include "host/web/origin_policy.h"

#include <algorithm>

#include "platform/runtime/ascii_case.h"
#include "platform/runtime/ascii_chars.h"

namespace host::web {

namespace {

std::string lower(std::string_view text) {
  std::string out = platform::runtime::ascii_lower(text);
  while (!out.empty() && out.back() == '/') {
    out.pop_back();
  }
  return out;
}

// The right-most entry of the last such header; empty when there is none.
std::string_view nearest_value(const HttpRequest& request, std::string_view name) {
  std::string_view value;
  auto [begin, end] = request.equal_range(boost::beast::string_view(name.data(), name.size()));
  // Repeated headers come in the order they arrived, so the last one wins: "a, b" followed by "c,
  // d" leaves "c, d" here and returns "d".
  for (auto it = begin; it != end; ++it) {
    value = std::string_view(it->value().data(), it->value().size());
  }
  size_t comma = value.rfind(',');
  if (comma != std::string_view::npos) {
    value.remove_prefix(comma + 1);
  }
  return platform::runtime::trim_blanks(value);
}

// A host name, an IPv4 address or a bracketed IPv6 address, with an optional port: nothing
// that could change the origin's shape (no path, user, or second authority).
bool is_host_and_port(std::string_view text) {
  // A request with neither host header ends up here as empty text and fails.
  if (text.empty() || text.size() > 255) {
    return false;
  }
  for (char c : text) {
    // The cast is needed because isalnum is undefined for negative char values. A slash, "@",
    // comma or space fails the test.
    bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
              c == '[' || c == ']' || c == '_';
    if (!ok) {
      return false;
    }
  }
  return true;
}

bool is_loopback(const std::string& address) {
  return address == "127.0.0.1" || address == "localhost" || address == "::1";
}

}  // namespace

OriginPolicy::OriginPolicy(std::vector<std::string> allowed, const std::string& listen_address,
                           uint16_t port) {
  // Must be read before the defaults are pushed, since allowed is no longer empty after that.
  listed_ = !allowed.empty();
  if (allowed.empty()) {
    std::string suffix = ":" + std::to_string(port);
    std::string host =
        listen_address.find(':') != std::string::npos ? "[" + listen_address + "]" : listen_address;
    allowed.push_back("http://" + host + suffix);
    if (is_loopback(listen_address)) {
      allowed.push_back("http://localhost" + suffix);
      allowed.push_back("http://127.0.0.1" + suffix);
    }
  }
  for (const std::string& origin : allowed) {
    allowed_.push_back(lower(origin));
  }
}

bool OriginPolicy::allows(std::string_view origin,
                          const std::optional<std::string>& forwarded) const {
  if (origin.empty()) {
    return false;
  }
  std::string wanted = lower(origin);
  if (!listed_ && forwarded && wanted == lower(*forwarded)) {
    return true;
  }
  return std::find(allowed_.begin(), allowed_.end(), wanted) != allowed_.end();
}

std::optional<std::string> forwarded_origin(const TrustedProxies& proxies,
                                            const boost::asio::ip::address& peer,
                                            const HttpRequest& request) {
  if (!proxies.contains(peer)) {
    return std::nullopt;
  }
  std::string_view scheme = nearest_value(request, "X-Forwarded-Proto");
  if (scheme.empty()) {
    scheme = "http";
  }
  std::string lowered = lower(scheme);
  if (lowered != "http" && lowered != "https") {
    return std::nullopt;
  }
  std::string_view host = nearest_value(request, "X-Forwarded-Host");
  if (host.empty()) {
    host = nearest_value(request, "Host");
  }
  if (!is_host_and_port(host)) {
    return std::nullopt;
  }
  std::string origin = lowered + "://" + std::string(host);
  // A default port is not written in an Origin.
  std::string_view default_port = lowered == "https" ? ":443" : ":80";
  if (origin.ends_with(default_port)) {
    origin.resize(origin.size() - default_port.size());
  }
  return origin;
}

}  // namespace host::web
