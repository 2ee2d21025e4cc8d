#pragma once
// Which peers are trusted reverse proxies, and the client a request comes from: the peer
// itself, or, when the peer is a trusted proxy, the address it names in X-Forwarded-For.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <boost/beast/http.hpp>

namespace host::web {

// An IPv4-mapped IPv6 address ("::ffff:10.0.0.1", as a dual-stack socket reports IPv4 peers)
// as the IPv4 address it carries; every other address as it is.
boost::asio::ip::address plain_address(const boost::asio::ip::address& address);

// "10.0.0.1", "::1", "[::1]", "10.0.0.1:443", "[fd00::1]:443": the address; nullopt for
// anything else (a host name, "unknown", an obfuscated node name).
std::optional<boost::asio::ip::address> parse_forwarded_address(std::string_view text);

// Addresses and CIDR blocks ("10.0.0.0/8", "fd00::/8", "127.0.0.1"); an IPv4 entry also matches
// the same address written IPv4-mapped.
class TrustedProxies {
 public:
  TrustedProxies() = default;
  // Throws std::invalid_argument naming the first entry that is no address or block.
  explicit TrustedProxies(const std::vector<std::string>& entries);

  bool contains(const boost::asio::ip::address& address) const;
  bool empty() const { return blocks_.empty(); }

 private:
  struct Block {
    std::array<uint8_t, 16> bytes{};  // IPv4 as IPv4-mapped IPv6
    int prefix = 128;
  };
  std::vector<Block> blocks_;
};

// The client of a request that came from peer. Unless peer is a trusted proxy, peer itself.
// Otherwise X-Forwarded-For (every such header, in order) is read from the right: each
// trusted hop is passed over, and the first address that is not a trusted proxy is the
// client; an entry that is no address stops the walk at the hop before it, and a chain of
// trusted proxies only gives its left-most one.
std::string client_address(const TrustedProxies& proxies, const boost::asio::ip::address& peer,
                           const std::vector<std::string_view>& forwarded_for);

template <typename Body, typename Fields>
std::vector<std::string_view> forwarded_for_of(
    const boost::beast::http::request<Body, Fields>& request) {
  std::vector<std::string_view> out;
  auto [begin, end] = request.equal_range("X-Forwarded-For");
  for (auto it = begin; it != end; ++it) {
    out.emplace_back(it->value().data(), it->value().size());
  }
  return out;
}

}  // namespace host::web
