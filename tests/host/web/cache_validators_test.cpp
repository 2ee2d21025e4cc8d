/*
 * Pins down the validators used for conditional requests. One test takes HTTP dates through
 * formatting and strict parsing; the other builds an entity tag and a date from a body and its
 * write time, then asks whether a request carrying either one already has the current content.
 */
#include "host/web/cache_validators.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

using namespace std::chrono;

TEST(CacheValidatorsTest, HttpDatesReadBackAndOddTextsAreRefused) {
  sys_seconds at = sys_days(year(1994) / 11 / 6) + hours(8) + minutes(49) + seconds(37);
  EXPECT_EQ(http_date(at), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(parse_http_date("Sun, 06 Nov 1994 08:49:37 GMT"), at);
  // Each text departs from the one accepted form: empty, the older long-weekday style, a zone
  // other than GMT, a day the month lacks, an unknown or wrongly spelled month, hour 25, or a
  // non-digit in the day.
  for (const char* odd : {"", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 UTC",
                          "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Xyz 1994 08:49:37 GMT",
                          "Sun, 06 Nov 1994 25:49:37 GMT", "Sun, 0x Nov 1994 08:49:37 GMT",
                          "Sun, 06 ovN 1994 08:49:37 GMT"}) {
    EXPECT_EQ(parse_http_date(odd), std::nullopt) << odd;
  }
}

TEST(CacheValidatorsTest, AConditionalRequestIsCurrentOnlyForTheSameContent) {
  // The extra half second cannot be expressed in an HTTP date, so last_modified reads 03:00:00.
  // The table below expects that same date to count as current, although the exact write time is
  // 500 ms later.
  system_clock::time_point written = sys_days(year(2026) / 1 / 2) + hours(3) + milliseconds(500);
  CacheValidators v = validators_for("body", written);
  EXPECT_NE(v.etag, validators_for("body!", written).etag);
  EXPECT_EQ(v.last_modified, "Fri, 02 Jan 2026 03:00:00 GMT");
  // A weak form of the tag, and a list in which the match is not the first entry, must both still
  // match.
  std::string weak = "W/" + v.etag, listed = "\"other\", " + v.etag;
  struct Case {
    std::optional<std::string_view> if_none_match, if_modified_since;
    bool current;
  } cases[] = {
      {std::nullopt, std::nullopt, false},
      {v.etag, std::nullopt, true},
      {weak, std::nullopt, true},
      {listed, std::nullopt, true},
      {"*", std::nullopt, true},
      {"\"other\"", std::nullopt, false},
      // The tag decides when both are sent, even where the date alone would say current.
      {"\"other\"", "Fri, 02 Jan 2026 03:00:00 GMT", false},
      {std::nullopt, "Fri, 02 Jan 2026 03:00:00 GMT", true},
      {std::nullopt, "Sat, 03 Jan 2026 00:00:00 GMT", true},
      {std::nullopt, "Fri, 02 Jan 2026 02:59:59 GMT", false},
      {std::nullopt, "yesterday", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(still_current(c.if_none_match, c.if_modified_since, v), c.current)
        << c.if_none_match.value_or("-") << " / " << c.if_modified_since.value_or("-");
  }
}

}  // namespace
}  // namespace host::web
