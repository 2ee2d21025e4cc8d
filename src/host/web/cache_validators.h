#pragma once
// Cache validators of the client's static files: an entity tag of the content and its last
// modification time, and whether a conditional request may be answered 304 Not Modified.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace host::web {

struct CacheValidators {
  std::string etag;           // a strong tag, quotes included: "\"1a2b...\""
  std::string last_modified;  // an HTTP date: "Sun, 06 Nov 1994 08:49:37 GMT"
  std::chrono::sys_seconds modified;
};

CacheValidators validators_for(std::string_view content,
                               std::chrono::system_clock::time_point modified);

// An HTTP date (IMF-fixdate), and its reading; nullopt for any other text.
std::string http_date(std::chrono::sys_seconds at);
std::optional<std::chrono::sys_seconds> parse_http_date(std::string_view text);

// True when the request's If-None-Match (or, without one, If-Modified-Since) says the copy the
// browser holds is current. If-None-Match compares weakly and takes "*"; an unreadable
// If-Modified-Since is ignored.
bool still_current(std::optional<std::string_view> if_none_match,
                   std::optional<std::string_view> if_modified_since,
                   const CacheValidators& validators);

}  // namespace host::web
