/*
 * Makes the validators of a response and checks a client's conditional headers against them.
 * validators_for derives an entity tag from the content and a date in whole seconds; still_current
 * compares these with what the client sent back, reading tag lists with any_tag_matches and dates
 * with parse_http_date. A true result means the client's copy can still be used.
 */
#include "host/web/cache_validators.h"
#include "platform/runtime/ascii_chars.h"

#include <cstdint>
#include <ctime>

#include <fmt/format.h>

namespace host::web {

namespace {

using std::chrono::sys_seconds;

uint64_t fnv1a(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    // Without the cast, a char from 0x80 up could be sign-extended and flip the upper bits of the
    // hash too.
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// Dropping the weak mark makes W/"a-1" and "a-1" compare equal.
std::string_view opaque_part(std::string_view tag) {
  if (tag.substr(0, 2) == "W/") {
    tag.remove_prefix(2);
  }
  return tag;
}

// Splitting at commas works because the tags made here hold just hex digits, a dash and quotes.
// Empty list items are skipped, and "*" matches whatever the current tag is.
bool any_tag_matches(std::string_view list, std::string_view etag) {
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view tag = platform::runtime::trim_blanks(list.substr(0, comma));
    if (tag == "*" || (!tag.empty() && opaque_part(tag) == opaque_part(etag))) {
      return true;
    }
    if (comma == std::string_view::npos) {
      break;
    }
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

std::string http_date(sys_seconds at) {
  std::time_t t = at.time_since_epoch().count();
  std::tm tm{};
  gmtime_r(&t, &tm);
  // Fixed English names, because HTTP dates must not follow the locale.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT", kDays[tm.tm_wday], tm.tm_mday,
                     kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::optional<sys_seconds> parse_http_date(std::string_view text) {
  text = platform::runtime::trim_blanks(text);
  // "Sun, 06 Nov 1994 08:49:37 GMT": fixed width.
  if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT") {
    return std::nullopt;
  }
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // Gives -1 when a character is not a digit, which the range checks below reject.
  auto number = [&](size_t at, size_t width) -> int {
    int value = 0;
    for (size_t i = at; i < at + width; ++i) {
      if (text[i] < '0' || text[i] > '9') {
        return -1;
      }
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  // The offset in the joined names gives the month: "Nov" is at 30, and 30 / 3 + 1 = 11. An offset
  // that is no multiple of 3, such as 1 for "anF", straddles two names and is rejected.
  size_t month = kMonths.find(text.substr(8, 3));
  int day = number(5, 2), year = number(12, 4);
  int hour = number(17, 2), minute = number(20, 2), second = number(23, 2);
  // Second 60 is let through for leap seconds; the sum below carries it into the next minute. The
  // weekday is not compared with the date.
  if (month == std::string_view::npos || month % 3 != 0 || text[7] != ' ' || text[11] != ' ' ||
      text[16] != ' ' || text[19] != ':' || text[22] != ':' || day < 1 || year < 0 || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) {
    return std::nullopt;
  }
  using namespace std::chrono;
  year_month_day date{std::chrono::year(year),
                      std::chrono::month(static_cast<unsigned>(month / 3 + 1)),
                      std::chrono::day(static_cast<unsigned>(day))};
  // Catches days the month does not have, such as 31 Feb.
  if (!date.ok()) {
    return std::nullopt;
  }
  return sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
}

CacheValidators validators_for(std::string_view content,
                               std::chrono::system_clock::time_point modified) {
  CacheValidators v;
  v.etag = fmt::format("\"{:016x}-{:x}\"", fnv1a(content), content.size());
  // HTTP dates carry no fraction. If one were kept, a file changed at 10.5 s would look newer than
  // the 10 s the client sends back, and would never count as current.
  v.modified = std::chrono::floor<std::chrono::seconds>(modified);
  v.last_modified = http_date(v.modified);
  return v;
}

bool still_current(std::optional<std::string_view> if_none_match,
                   std::optional<std::string_view> if_modified_since,
                   const CacheValidators& validators) {
  // When tags were sent they alone decide; the date is ignored even if no tag matches.
  if (if_none_match) {
    return any_tag_matches(*if_none_match, validators.etag);
  }
  if (!if_modified_since) {
    return false;
  }
  std::optional<sys_seconds> since = parse_http_date(*if_modified_since);
  // An unreadable date counts as not current.
  return since && validators.modified <= *since;
}

}  // namespace host::web
