/*
 * Checks which page addresses a token accepts, which address a document is given, and how long a
 * token lasts. A token is issued for a grant, redeemed with the address a page reports, and
 * released when that use ends. The lifetime tests pass in time points counted from one start time,
 * so hours go by without any sleeping. A redeemed token outlasts its keeping time until it is
 * released, so the order of these calls decides each result.
 */
#include "host/web/page_tokens.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

using namespace std::chrono_literals;
using Clock = PageTokens::Clock;

TEST(PageTokensTest, AHelloMatchesOnlyThePageItsTokenWasIssuedFor) {
  // The target has to be the end of the hello address once a fragment is cut off. The path is
  // compared with its escapes decoded, the query as written: "/form%3F1|0" equals "/form%3F1%7C0",
  // but "?p=%7C" differs from "?p=|". A proxy's base may stand in front, unless it holds a "?" or
  // "%3F" of its own.
  struct Case {
    const char* hello;
    const char* target;
    bool matches;
  } cases[] = {
      {"http://h:8080/form?p=1|0|u||oracle|s|", "/form?p=1|0|u||oracle|s|", true},
      {"http://h:8080/form%3F1|0|u||oracle|s|", "/form%3F1%7C0%7Cu%7C%7Coracle%7Cs%7C", true},
      {"http://h:8080/form?p=1|0|u||oracle|s|#top", "/form?p=1|0|u||oracle|s|", true},
      {"https://proxy.example/lumara/form?p=1", "/form?p=1", true},  // a base the proxy takes off
      {"https://proxy.example/forms/form?p=1", "/form?p=1", true},   // a base that begins "/form"
      {"https://proxy.example/formsform?p=1", "/form?p=1", false},
      {"http://h/form", "/form", true},
      {"http://h/form?p=1|0|u||oracle|s|", "/form?p=2|0|u||oracle|s|", false},
      {"http://h/form?p=1|0|u||oracle|s|;LoadExt=x", "/form?p=1|0|u||oracle|s|", false},
      {"http://h/form?p=1", "/form", false},
      {"http://h/form", "/form?t=abc", false},
      {"http://h/x%3F9|0|evil||oracle|s|/form?p=1", "/form?p=1", false},  // a launch in the base
      {"http://h/x?9/form?p=1", "/form?p=1", false},
      {"http://h/nothing", "/nothing", false},
      {"http://h/form?p=%7C", "/form?p=|", false},  // in the query an escape stays as it is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_address_matches(c.hello, c.target), c.matches) << c.hello << " " << c.target;
  }
}

TEST(PageTokensTest, TheDocumentGetsTheResolvedAddress) {
  PageGrant plain{"/form?p=1", "/form?p=1", "", false};
  EXPECT_EQ(document_address("http://h/form?p=1#x", plain), "http://h/form?p=1#x");
  // With the last field true, the second field replaces everything from "/form" on: "/base" stays,
  // while "?t=abc" and the fragment "#|more" go.
  PageGrant ticket{"/form?t=abc", "/form?p=1|0|u|pw|oracle|s|", "", true};
  EXPECT_EQ(document_address("https://p.example/base/form?t=abc#|more", ticket),
            "https://p.example/base/form?p=1|0|u|pw|oracle|s|")
      << "nothing of the page's own address is added to a ticket's launch string";
  // This base begins with "/form" too, so a replacement at the first match would cut into
  // "/forms".
  EXPECT_EQ(document_address("https://p.example/forms/form?t=abc", ticket),
            "https://p.example/forms/form?p=1|0|u|pw|oracle|s|");
}

TEST(PageTokensTest, ATokenLivesWhileItsPageDoes) {
  PageTokens tokens(600s, 3);
  Clock::time_point t0 = Clock::now();
  std::string a = tokens.issue({"/form?p=1", "/form?p=1", "ann", false}, t0);
  std::string b = tokens.issue({"/form?p=1", "/form?p=1", "", false}, t0);
  EXPECT_NE(a, b);
  // Base64 text carries 6 bits per character, so 256 bits need 43 characters (42 give only 252).
  EXPECT_GE(a.size(), 43u) << "256 bits";

  EXPECT_FALSE(tokens.redeem("", "http://h/form?p=1", t0));
  EXPECT_FALSE(tokens.redeem(a + "x", "http://h/form?p=1", t0));
  // The refused attempt must not use the token up, as the same token is redeemed with its right
  // address next.
  EXPECT_FALSE(tokens.redeem(a, "http://h/form?p=2", t0)) << "bound to its address";
  auto grant = tokens.redeem(a, "http://h/form?p=1", t0);
  ASSERT_TRUE(grant);
  EXPECT_EQ(grant->user, "ann");

  // In use, it does not expire; released, it lasts its keeping time once more.
  EXPECT_TRUE(tokens.redeem(a, "http://h/form?p=1", t0 + 1h)) << "a second socket (resume)";
  // Two redeems are matched by two releases, and the 600 s count from the second, at t0 + 2h. The
  // release at t0 + 2h + 599s starts them again, so they end at 2h + 1199s, one second before the
  // last attempt.
  tokens.release(a, t0 + 1h);
  tokens.release(a, t0 + 2h);
  EXPECT_TRUE(tokens.redeem(a, "http://h/form?p=1", t0 + 2h + 599s));
  tokens.release(a, t0 + 2h + 599s);
  EXPECT_FALSE(tokens.redeem(a, "http://h/form?p=1", t0 + 2h + 1200s));
  // Never used: gone after its keeping time.
  EXPECT_FALSE(tokens.redeem(b, "http://h/form?p=1", t0 + 601s));
}

TEST(PageTokensTest, AFullStoreDropsTheLongestUnusedTokenNeverALiveOne) {
  PageTokens tokens(600s, 2);
  Clock::time_point t0 = Clock::now();
  std::string live = tokens.issue({"/form", "/form", "", false}, t0);
  ASSERT_TRUE(tokens.redeem(live, "http://h/form", t0));
  // Only one second old when the third token needs room, but it is the only one not in use, so it
  // has to go although it has not expired.
  std::string idle = tokens.issue({"/form", "/form", "", false}, t0 + 1s);
  std::string newest = tokens.issue({"/form", "/form", "", false}, t0 + 2s);
  EXPECT_EQ(tokens.size(), 2u);
  EXPECT_TRUE(tokens.redeem(live, "http://h/form", t0 + 3s));
  EXPECT_FALSE(tokens.redeem(idle, "http://h/form", t0 + 3s));
  EXPECT_TRUE(tokens.redeem(newest, "http://h/form", t0 + 3s));
}

TEST(PageTokensTest, TokensPastTheirKeepingTimeAreLetGoLongBeforeTheStoreIsFull) {
  PageTokens tokens(600s);
  Clock::time_point t0 = Clock::now();
  std::string live = tokens.issue({"/form", "/form", "", false}, t0);
  ASSERT_TRUE(tokens.redeem(live, "http://h/form", t0));
  for (int i = 0; i < 3000; ++i) {
    tokens.issue({"/form", "/form", "", false}, t0);
  }
  // Ten minutes on, every page that came later finds the ones long gone swept away.
  for (int i = 0; i < 3000; ++i) {
    tokens.issue({"/form", "/form", "", false}, t0 + 601s);
  }
  // The bound is the live token, the 3,000 later ones and up to 1,024 expired ones not yet swept.
  // Without sweeping inside issue() the count could reach 6,001, as this test makes no call to
  // sweep().
  EXPECT_LE(tokens.size(), 3001u + 1024u) << "the first 3,000 expired ten minutes ago";
  EXPECT_TRUE(tokens.redeem(live, "http://h/form", t0 + 601s)) << "a token in use stays";
}

TEST(PageTokensTest, ASweepForgetsOnlyTheTokensPastTheirKeepingTime) {
  PageTokens tokens(30s);
  Clock::time_point t0 = Clock::now();
  std::string in_use = tokens.issue({"/form", "/form", "", false}, t0);
  std::string closed_long_ago = tokens.issue({"/form", "/form", "", false}, t0);
  std::string closed_lately = tokens.issue({"/form", "/form", "", false}, t0);
  for (const std::string& token : {in_use, closed_long_ago, closed_lately}) {
    ASSERT_TRUE(tokens.redeem(token, "http://h/form", t0));
  }
  // At the sweep this token has been unused for 31 s, over the limit of 30, and the next one for
  // only 11 s. The one in use has no release at all, so its age does not count.
  tokens.release(closed_long_ago, t0);
  tokens.release(closed_lately, t0 + 20s);
  tokens.sweep(t0 + 31s);
  EXPECT_EQ(tokens.size(), 2u);
  EXPECT_TRUE(tokens.redeem(in_use, "http://h/form", t0 + 31s));
  EXPECT_TRUE(tokens.redeem(closed_lately, "http://h/form", t0 + 31s));
}

}  // namespace
}  // namespace host::web
