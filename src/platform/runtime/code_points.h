#pragma once
// Text as characters: UTF-8 decoded to code points. A byte that does not start a valid UTF-8
// sequence becomes one character of its own (U+DC80..U+DCFF), so any byte string decodes to
// characters and encodes back to exactly the same bytes.

#include <string>
#include <string_view>

namespace platform::runtime {

std::u32string decode_characters(std::string_view utf8);
std::string encode_characters(std::u32string_view characters);

}  // namespace platform::runtime
