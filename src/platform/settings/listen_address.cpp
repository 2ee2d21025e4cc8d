/*
 * Splits a listen setting into host and port and returns it only when both parts pass their
 * checks.
 */
#include "platform/settings/listen_address.h"

#include <charconv>

namespace platform::settings {

std::optional<ListenAddress> parse_listen_address(std::string_view text) {
  // The last colon separates the port, so the colons inside "[::1]:8080" stay with the host, which
  // is stored without its brackets as "::1".
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view host = text.substr(0, colon);
  std::string_view port_text = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    return std::nullopt;  // an IPv6 address needs its brackets
  }
  if (host.empty() || port_text.empty()) {
    return std::nullopt;
  }
  unsigned port = 0;
  // Reading into an unsigned takes no sign, and a number too large for it sets ec. Comparing end
  // rejects trailing characters, as in "80x".
  auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  if (ec != std::errc() || end != port_text.data() + port_text.size() || port > 65535) {
    return std::nullopt;
  }
  return ListenAddress{std::string(host), static_cast<uint16_t>(port)};
}

}  // namespace platform::settings
