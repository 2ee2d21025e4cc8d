#pragma once
// The one escaper for text written into XML or HTML: the JUnit report, the pages the web host
// fills in and the index of a picture run.

#include <string>
#include <string_view>

namespace platform::runtime {

// A text made safe both as character data and inside a quoted attribute (either quote) of
// XML 1.0 or HTML: & < > " ' escaped; tab, line feed and carriage return written as character
// references, so an attribute keeps them; characters XML 1.0 cannot carry at all (the other C0
// controls, U+FFFE, U+FFFF) written as the visible text \xNN; each byte that is no valid UTF-8
// becomes U+FFFD.
std::string markup_text(std::string_view text);

}  // namespace platform::runtime
