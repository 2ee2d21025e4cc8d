/*
 * Covers how the address of the real client is found behind reverse proxies. A list of trusted
 * addresses and blocks decides which hops may speak for others, a parser reads the address
 * spellings found in forwarding headers, and client_address joins the two by walking back from the
 * connected peer. Its result therefore depends on both parts: an entry has to parse before it can
 * be tested against the trusted blocks.
 */
#include "host/web/client_address.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

namespace ip = boost::asio::ip;

TEST(TrustedProxiesTest, MatchesAddressesAndBlocksOfBothFamilies) {
  TrustedProxies proxies(
      {"10.0.0.0/8", "192.168.1.7", "172.16.0.0/12", "100.64.0.0/10", "fd00::/8", "2001:db8::1"});
  struct Case {
    const char* address;
    bool trusted;
  } cases[] = {
      {"10.0.0.1", true},         {"10.255.255.255", true},  {"11.0.0.0", false},
      {"9.255.255.255", false},   {"192.168.1.7", true},     {"192.168.1.8", false},
      {"172.31.255.255", true},                               // /12 ends inside the second byte
      {"172.32.0.0", false},      {"100.127.255.255", true},  // /10
      {"100.128.0.0", false},     {"::ffff:10.1.2.3", true},  // an IPv4 peer on a dual-stack socket
      {"::ffff:11.1.2.3", false}, {"fd12:3456::1", true},    {"fe00::1", false},
      {"2001:db8::1", true},      {"2001:db8::2", false},    {"::1", false},
      {"127.0.0.1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(proxies.contains(ip::make_address(c.address)), c.trusted) << c.address;
  }
}

TEST(TrustedProxiesTest, EdgePrefixes) {
  // A prefix of zero leaves no bits to compare, so it matches each address of its own family,
  // while /32 compares all the bits of an IPv4 address.
  EXPECT_TRUE(TrustedProxies({"0.0.0.0/0"}).contains(ip::make_address("203.0.113.9")));
  EXPECT_FALSE(TrustedProxies({"0.0.0.0/0"}).contains(ip::make_address("2001:db8::1")))
      << "an IPv4 block never covers IPv6 addresses";
  EXPECT_TRUE(TrustedProxies({"::/0"}).contains(ip::make_address("2001:db8::1")));
  EXPECT_TRUE(TrustedProxies({"127.0.0.1/32"}).contains(ip::make_address("127.0.0.1")));
  EXPECT_FALSE(TrustedProxies({"127.0.0.1/32"}).contains(ip::make_address("127.0.0.2")));
  EXPECT_TRUE(TrustedProxies({"10.1.2.3/8"}).contains(ip::make_address("10.9.9.9")))
      << "host bits in a block are ignored";
  // A default-constructed list and one built from no entries are equally empty.
  EXPECT_TRUE(TrustedProxies().empty());
  EXPECT_TRUE(TrustedProxies(std::vector<std::string>{}).empty());
}

TEST(TrustedProxiesTest, RefusesWhatIsNoAddressOrBlock) {
  // An entry that cannot be read raises an exception instead of being skipped. Prefixes end at 32
  // for IPv4 and 128 for IPv6, so /33 and /129 are refused, as are host names, short addresses,
  // scope ids, brackets, and a prefix that is missing, signed, spaced or doubled.
  for (const char* entry :
       {"", "proxy.example", "10.0.0.0/33", "fd00::/129", "10.0.0.0/", "10.0.0.0/-1",
        "10.0.0.0/8/8", "10.0.0.0/ 8", "10.0.0", "fe80::1%eth0", "[::1]"}) {
    EXPECT_THROW(TrustedProxies({entry}), std::invalid_argument) << entry;
  }
}

// Surrounding blanks, ports and brackets are stripped, and an IPv4 address mapped into IPv6 comes
// back as plain IPv4. Brackets are accepted only around IPv6, and a port has to be in range, so
// 99999 spoils an otherwise good address.
TEST(ForwardedAddressTest, ReadsTheSpellingsProxiesSend) {
  struct Case {
    const char* text;
    const char* address;  // nullptr: refused
  } cases[] = {
      {"203.0.113.9", "203.0.113.9"},
      {" 203.0.113.9 ", "203.0.113.9"},
      {"203.0.113.9:4711", "203.0.113.9"},
      {"2001:db8::9", "2001:db8::9"},
      {"[2001:db8::9]", "2001:db8::9"},
      {"[2001:db8::9]:443", "2001:db8::9"},
      {"::ffff:203.0.113.9", "203.0.113.9"},
      {"unknown", nullptr},
      {"_hidden", nullptr},
      {"203.0.113.9:99999", nullptr},
      {"[203.0.113.9]", nullptr},
      {"[2001:db8::9]x", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto address = parse_forwarded_address(c.text);
    if (c.address == nullptr) {
      EXPECT_FALSE(address.has_value()) << c.text;
    } else {
      // This must stop the test when there is no address, since the next line dereferences it.
      ASSERT_TRUE(address.has_value()) << c.text;
      EXPECT_EQ(address->to_string(), c.address) << c.text;
    }
  }
}

TEST(ClientAddressTest, XForwardedForCountsOnlyFromTrustedProxies) {
  TrustedProxies proxies({"10.0.0.0/8"});
  struct Case {
    const char* peer;
    // One element for each header field, in the order received; a field may itself hold several
    // addresses separated by commas.
    std::vector<std::string_view> forwarded;
    const char* client;
  } cases[] = {
      // Not from a proxy: the header is whatever the client wrote, and is ignored.
      {"203.0.113.5", {"198.51.100.1"}, "203.0.113.5"},
      {"::ffff:203.0.113.5", {}, "203.0.113.5"},
      // From the proxy: the address it appended.
      {"10.0.0.2", {"198.51.100.1"}, "198.51.100.1"},
      // A client's own forged entry lies left of what the proxy appended.
      {"10.0.0.2", {"1.1.1.1, 198.51.100.1"}, "198.51.100.1"},
      // Two proxies in a row.
      {"10.0.0.2", {"198.51.100.1, 10.0.0.3"}, "198.51.100.1"},
      // Several header fields read as one list.
      {"10.0.0.2", {"1.1.1.1", "198.51.100.1"}, "198.51.100.1"},
      // Nothing forwarded: the proxy itself.
      {"10.0.0.2", {}, "10.0.0.2"},
      // Only proxies: the left-most one.
      {"10.0.0.2", {"10.0.0.4, 10.0.0.3"}, "10.0.0.4"},
      // Garbage stops the walk at the hop before it.
      {"10.0.0.2", {"198.51.100.1, unknown"}, "10.0.0.2"},
      {"10.0.0.2", {"unknown, 198.51.100.1"}, "198.51.100.1"},
      {"10.0.0.2", {"198.51.100.1,, "}, "198.51.100.1"},
      {"10.0.0.2", {"[2001:db8::7]:1234"}, "2001:db8::7"},
  };
  for (const Case& c : cases) {
    // The message shows just the first header field, and front() must not be called on an empty
    // vector.
    EXPECT_EQ(client_address(proxies, ip::make_address(c.peer), c.forwarded), c.client)
        << c.peer << " " << (c.forwarded.empty() ? "" : c.forwarded.front());
  }
}

}  // namespace
}  // namespace host::web
