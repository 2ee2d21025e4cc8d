/*
 * Checks the life of a launch ticket: a launch string and its expiry are sealed under a key,
 * opened again with the same key, and then consumed once in a ledger. Opening yields either the
 * ticket's content or a problem, and the ledger works on opened tickets, so sealing, opening and
 * consuming happen in that order. The time is passed in at each step, which lets the tests reach
 * an expiry without waiting. Key parsing and duration parsing are covered at the end.
 */
#include "host/web/launch_ticket.h"

#include <gtest/gtest.h>

#include "host/web/crypto_primitives.h"

namespace host::web {
namespace {

using namespace std::chrono_literals;

// from_hex returns an optional and takes exactly 64 hex digits, which is 32 bytes. The second key
// differs from this one only in its last digit.
const TicketKey kKey = *TicketKey::from_hex(std::string(64, 'a'));
const TicketKey kOtherKey = *TicketKey::from_hex(std::string(63, 'a') + "b");
const WallClock::time_point kNow = WallClock::time_point(1'900'000'000s);
constexpr std::string_view kLaunch = "10|1|forms|Secret123|oracle|sales|";

// The ticket text with one byte of its sealed content changed.
std::string with_byte_changed(const std::string& ticket, size_t at) {
  // The change is made on the decoded bytes and encoded again, so the result is still well-formed
  // base64url and a refusal must come from the content. The position has to lie below the decoded
  // length.
  std::string raw = *from_base64url(ticket);
  raw[at] = static_cast<char>(raw[at] ^ 0x01);
  return base64url(raw);
}

TEST(LaunchTicketTest, OpensOnlyGenuineLiveTicketsWithTheirKey) {
  std::string ticket = seal_ticket(kKey, kLaunch, kNow + 5min);
  // The length of the decoded bytes, not of the text, because the positions of the changed bytes
  // below are counted in the decoded content. The launch and the tag are reached from its end.
  size_t length = from_base64url(ticket)->size();
  // The expiry is exclusive: a ticket for kNow + 5min opens one second earlier and is Expired at
  // exactly that moment. Damage of any sort, a wrong key and plain garbage all give the same
  // answer, Forged.
  struct Case {
    const char* what;
    std::string text;
    const TicketKey* key;
    WallClock::time_point now;
    std::optional<TicketProblem> problem;  // nullopt: it opens
  } cases[] = {
      {"valid", ticket, &kKey, kNow, std::nullopt},
      {"valid until its last second", ticket, &kKey, kNow + 5min - 1s, std::nullopt},
      {"expired", ticket, &kKey, kNow + 5min, TicketProblem::Expired},
      {"wrong key", ticket, &kOtherKey, kNow, TicketProblem::Forged},
      {"nonce changed", with_byte_changed(ticket, 1), &kKey, kNow, TicketProblem::Forged},
      {"expiry changed", with_byte_changed(ticket, 13 + 16 + 7), &kKey, kNow,
       TicketProblem::Forged},
      {"launch changed", with_byte_changed(ticket, length - 17), &kKey, kNow,
       TicketProblem::Forged},
      {"tag changed", with_byte_changed(ticket, length - 1), &kKey, kNow, TicketProblem::Forged},
      {"version changed", with_byte_changed(ticket, 0), &kKey, kNow, TicketProblem::Forged},
      {"cut short", ticket.substr(0, ticket.size() - 4), &kKey, kNow, TicketProblem::Forged},
      {"not base64url", ticket.substr(0, 10) + "+/=" + ticket.substr(13), &kKey, kNow,
       TicketProblem::Forged},
      {"the launch string itself", std::string(kLaunch), &kKey, kNow, TicketProblem::Forged},
      {"empty", "", &kKey, kNow, TicketProblem::Forged},
      {"huge", std::string(100000, 'A'), &kKey, kNow, TicketProblem::Forged},
  };
  for (const Case& c : cases) {
    auto opened = open_ticket(*c.key, c.text, c.now);
    if (c.problem) {
      // Asserted before std::get, which would throw on the other alternative and end the test
      // without naming the case.
      ASSERT_TRUE(std::holds_alternative<TicketProblem>(opened)) << c.what;
      EXPECT_EQ(std::get<TicketProblem>(opened), *c.problem) << c.what;
    } else {
      ASSERT_TRUE(std::holds_alternative<OpenedTicket>(opened)) << c.what;
      EXPECT_EQ(std::get<OpenedTicket>(opened).launch, kLaunch) << c.what;
      EXPECT_EQ(std::get<OpenedTicket>(opened).expires, kNow + 5min) << c.what;
    }
  }
}

TEST(LaunchTicketTest, HidesTheLaunchStringAndNeverRepeats) {
  std::string first = seal_ticket(kKey, kLaunch, kNow + 5min);
  std::string second = seal_ticket(kKey, kLaunch, kNow + 5min);
  // Key, launch string and expiry are equal, so the difference must come from something fresh in
  // each sealing.
  EXPECT_NE(first, second);
  for (const std::string& ticket : {first, second}) {
    std::string raw = *from_base64url(ticket);
    // The search runs over the decoded bytes; in the base64url text the password would not be
    // readable even if it had not been encrypted.
    EXPECT_EQ(raw.find("Secret123"), std::string::npos);
    EXPECT_EQ(ticket.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos)
        << "safe in an address as it is";
  }
  // Different ids let the ledger tell two tickets for the same launch apart.
  EXPECT_NE(std::get<OpenedTicket>(open_ticket(kKey, first, kNow)).id,
            std::get<OpenedTicket>(open_ticket(kKey, second, kNow)).id);
  // An empty launch string is refused, and the length limit is inclusive: kLongestTicketLaunch
  // characters pass and one more throws.
  EXPECT_THROW(seal_ticket(kKey, "", kNow), std::invalid_argument);
  EXPECT_THROW(seal_ticket(kKey, std::string(kLongestTicketLaunch + 1, 'x'), kNow),
               std::invalid_argument);
  EXPECT_NO_THROW(seal_ticket(kKey, std::string(kLongestTicketLaunch, 'x'), kNow));
}

TEST(LaunchTicketTest, TheLedgerRefusesAReplayUntilTheTicketExpires) {
  // Room for two used tickets, so the third one meets a full ledger.
  TicketLedger ledger(2);
  auto open = [](const std::string& ticket) {
    return std::get<OpenedTicket>(open_ticket(kKey, ticket, kNow));
  };
  // This ticket expires four minutes before the other two, which is what later frees exactly one
  // place.
  OpenedTicket a = open(seal_ticket(kKey, kLaunch, kNow + 1min));
  OpenedTicket b = open(seal_ticket(kKey, kLaunch, kNow + 5min));
  OpenedTicket c = open(seal_ticket(kKey, kLaunch, kNow + 5min));
  EXPECT_EQ(ledger.consume(a, kNow), TicketLedger::Outcome::Consumed);
  // After 30 seconds the ticket has half a minute left, so it must still be remembered as used.
  EXPECT_EQ(ledger.consume(a, kNow + 30s), TicketLedger::Outcome::AlreadyUsed);
  EXPECT_EQ(ledger.consume(b, kNow), TicketLedger::Outcome::Consumed);
  EXPECT_EQ(ledger.consume(c, kNow), TicketLedger::Outcome::Full)
      << "a full ledger refuses rather than forgets a used ticket";
  // Once a has expired its id may go (it can no longer be opened anyway).
  EXPECT_EQ(ledger.consume(c, kNow + 1min), TicketLedger::Outcome::Consumed);
  // Making room for c at one minute drops only the expired a; b runs until five minutes and stays
  // refused.
  EXPECT_EQ(ledger.consume(b, kNow + 1min), TicketLedger::Outcome::AlreadyUsed);
}

TEST(LaunchTicketTest, KeysAndDurations) {
  // Digits and upper-case letters are accepted as well as the lower-case ones used above.
  EXPECT_TRUE(TicketKey::from_hex(std::string(32, '0') + std::string(32, 'F')).has_value());
  for (const std::string& bad :
       {std::string(63, 'a'), std::string(65, 'a'), std::string(63, 'a') + "g", std::string()}) {
    EXPECT_FALSE(TicketKey::from_hex(bad).has_value()) << bad;
  }
  // A bare number counts as seconds, and m and h multiply, so "5m" is 300 and "2h" is 7200. Zero,
  // a sign, an inner space, a missing number and an unknown unit are refused, and the last entry
  // is well formed but too large.
  struct Case {
    const char* text;
    std::optional<std::chrono::seconds> seconds;
  } cases[] = {{"90", 90s},
               {"90s", 90s},
               {"5m", 300s},
               {"2h", 7200s},
               {"0", std::nullopt},
               {"-5m", std::nullopt},
               {"5d", std::nullopt},
               {"m", std::nullopt},
               {"", std::nullopt},
               {"5 m", std::nullopt},
               {"99999999999h", std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(parse_duration(c.text), c.seconds) << c.text;
  }
}

}  // namespace
}  // namespace host::web
