#pragma once
// "ADDRESS:PORT" as the web host's listen setting writes it ("127.0.0.1:8080", "[::1]:8080").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::settings {

struct ListenAddress {
  std::string address;
  uint16_t port = 0;
};

// Nothing when the text is not ADDRESS:PORT with a non-empty address and a port 0..65535.
std::optional<ListenAddress> parse_listen_address(std::string_view text);

}  // namespace platform::settings
