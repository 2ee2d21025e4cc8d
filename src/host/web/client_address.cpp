/*
 * Works out which address a request is attributed to when reverse proxies may stand in front of
 * the host. Addresses are first brought to one form, with IPv4-mapped IPv6 turned back into IPv4,
 * so that header text, socket peers and configured blocks compare alike. TrustedProxies stores its
 * blocks as 16 bytes and a prefix, which lets one loop match both families. client_address then
 * walks the forwarded chain from its right end for as long as the hops lie in those blocks.
 */
#include "host/web/client_address.h"
#include "platform/runtime/ascii_chars.h"

#include <charconv>
#include <stdexcept>

namespace host::web {

namespace ip = boost::asio::ip;

namespace {

std::optional<ip::address> parse_address(std::string_view text) {
  boost::system::error_code error;
  // This overload reports bad text through error instead of throwing, so unreadable header text
  // ends as nullopt.
  ip::address address = ip::make_address(std::string(text), error);
  if (error) {
    return std::nullopt;
  }
  // A zone ("fe80::1%eth0") names an interface of this machine; no proxy sends one.
  if (address.is_v6() && address.to_v6().scope_id() != 0) {
    return std::nullopt;
  }
  return plain_address(address);
}

bool is_port(std::string_view text) {
  unsigned port = 0;
  // from_chars stops at the first character that is no digit, so end must reach the end of the
  // text: "443x" yields 443 and is still refused.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && port <= 65535;
}

std::array<uint8_t, 16> mapped_bytes(const ip::address& address) {
  ip::address plain = plain_address(address);
  if (plain.is_v6()) {
    return plain.to_v6().to_bytes();
  }
  return ip::make_address_v6(ip::v4_mapped, plain.to_v4()).to_bytes();
}

}  // namespace

ip::address plain_address(const ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return ip::make_address_v4(ip::v4_mapped, address.to_v6());
  }
  return address;
}

std::optional<ip::address> parse_forwarded_address(std::string_view text) {
  text = platform::runtime::trim_blanks(text);
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    // After the bracket comes either nothing or a colon and a port; "[::1]443" is refused.
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && (rest.front() != ':' || !is_port(rest.substr(1)))) {
      return std::nullopt;
    }
    std::optional<ip::address> address = parse_address(text.substr(1, close - 1));
    if (!address || !address->is_v6()) {
      return std::nullopt;
    }
    return address;
  }
  size_t colon = text.find(':');
  // Exactly one colon means IPv4 with a port, as an IPv6 address has at least two; "::1" goes on
  // to the plain parse below.
  if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
    // IPv4 with a port
    if (!is_port(text.substr(colon + 1))) {
      return std::nullopt;
    }
    std::optional<ip::address> address = parse_address(text.substr(0, colon));
    if (!address || !address->is_v4()) {
      return std::nullopt;
    }
    return address;
  }
  return parse_address(text);
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    std::string_view text = platform::runtime::trim_blanks(entry);
    size_t slash = text.find('/');
    std::optional<ip::address> address = parse_address(text.substr(0, slash));
    if (!address) {
      throw std::invalid_argument("not an address or CIDR block: \"" + entry + "\"");
    }
    Block block;
    block.bytes = mapped_bytes(*address);
    int widest = address->is_v4() ? 32 : 128;
    int prefix = widest;
    if (slash != std::string_view::npos) {
      std::string_view bits = text.substr(slash + 1);
      auto [end, ec] = std::from_chars(bits.data(), bits.data() + bits.size(), prefix);
      if (bits.empty() || ec != std::errc() || end != bits.data() + bits.size() || prefix < 0 ||
          prefix > widest) {
        throw std::invalid_argument("not an address or CIDR block: \"" + entry + "\"");
      }
    }
    block.prefix = address->is_v4() ? prefix + 96 : prefix;
    blocks_.push_back(block);
  }
}

bool TrustedProxies::contains(const ip::address& address) const {
  std::array<uint8_t, 16> bytes = mapped_bytes(address);
  for (const Block& block : blocks_) {
    int whole = block.prefix / 8;
    int rest = block.prefix % 8;
    bool same = std::equal(bytes.begin(), bytes.begin() + whole, block.bytes.begin());
    // A prefix of 100 compares 12 whole bytes, then byte 12 under the mask 0xF0. With 128 rest is
    // 0, and there is no byte 16 to read.
    if (same && rest != 0) {
      auto mask = static_cast<uint8_t>(0xFF << (8 - rest));
      same = (bytes[whole] & mask) == (block.bytes[whole] & mask);
    }
    if (same) {
      return true;
    }
  }
  return false;
}

std::string client_address(const TrustedProxies& proxies, const ip::address& peer,
                           const std::vector<std::string_view>& forwarded_for) {
  ip::address client = plain_address(peer);
  if (!proxies.contains(client)) {
    return client.to_string();
  }
  std::vector<std::string_view> hops;
  for (std::string_view header : forwarded_for) {
    size_t from = 0;
    // The <= lets the empty piece after a trailing comma through; the last piece sets from to size
    // + 1, which ends the loop.
    while (from <= header.size()) {
      size_t comma = header.find(',', from);
      if (comma == std::string_view::npos) {
        comma = header.size();
      }
      hops.push_back(header.substr(from, comma - from));
      from = comma + 1;
    }
  }
  for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
    if (platform::runtime::trim_blanks(*hop).empty()) {
      continue;
    }
    std::optional<ip::address> address = parse_forwarded_address(*hop);
    if (!address) {
      break;
    }
    client = *address;
    if (!proxies.contains(client)) {
      break;
    }
  }
  return client.to_string();
}

}  // namespace host::web
