#pragma once
// Letter case of ASCII text: only 'A'..'Z' and 'a'..'z' have a case; every other byte (UTF-8
// sequences included) is left as it is, whatever the process's locale says.

#include <string>
#include <string_view>

namespace platform::runtime {

char ascii_lower(char c);
std::string ascii_lower(std::string_view text);

// Equal once both are lower-cased.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace platform::runtime
