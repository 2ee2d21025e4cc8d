#pragma once
// Cutting the launch string out of the document's address.

#include <string>
#include <string_view>

namespace lumara {

// The query text: everything after the first "%3F" (exactly so: "%3f" is not the marker);
// else everything after the first "?"; else empty. No other percent-escape is decoded.
std::string query_text(std::string_view address);

// The launch string: everything after the first "=" of the query text, or the whole query text
// when it has no "=".
std::string launch_string(std::string_view query);

}  // namespace lumara
