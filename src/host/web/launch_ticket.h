#pragma once
// Launch tickets: a launch string sealed with AES-256-GCM together with a unique id and an
// expiry, so that an address can carry it ("/form?t=...") without showing the login inside.
// Only the holder of the key can make one, read one or change one.

#include <array>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace host::web {

using WallClock = std::chrono::system_clock;

class TicketKey {
 public:
  // 64 hexadecimal digits; nullopt otherwise.
  static std::optional<TicketKey> from_hex(std::string_view hex);
  const unsigned char* data() const { return bytes_.data(); }

 private:
  std::array<unsigned char, 32> bytes_{};
};

// The longest launch string a ticket carries.
constexpr size_t kLongestTicketLaunch = 4096;

// The ticket's text (base64url). Throws std::invalid_argument for an empty launch string or
// one longer than kLongestTicketLaunch.
std::string seal_ticket(const TicketKey& key, std::string_view launch,
                        WallClock::time_point expires);

struct OpenedTicket {
  std::string id;  // 16 random bytes
  std::string launch;
  WallClock::time_point expires;
};

enum class TicketProblem {
  Forged,   // not made with this key, changed, cut or no ticket at all
  Expired,  // genuine, but its time is over
};

std::variant<OpenedTicket, TicketProblem> open_ticket(const TicketKey& key, std::string_view text,
                                                      WallClock::time_point now);

// The ids of the tickets already used, each kept until its ticket expires, so that a ticket
// opens one page only.
class TicketLedger {
 public:
  explicit TicketLedger(size_t capacity = 1'000'000) : capacity_(capacity) {}
  enum class Outcome { Consumed, AlreadyUsed, Full };
  Outcome consume(const OpenedTicket& ticket, WallClock::time_point now);

 private:
  size_t capacity_;
  std::mutex mutex_;
  std::map<std::string, WallClock::time_point> used_;
  std::multimap<WallClock::time_point, std::string> by_expiry_;
};

// "/form?t=<ticket>" under base ("/" or "/prefix/").
std::string ticket_address(std::string_view base, std::string_view ticket);

// "90", "90s", "5m", "2h": seconds; nullopt for anything else, zero or negative.
std::optional<std::chrono::seconds> parse_duration(std::string_view text);

}  // namespace host::web
