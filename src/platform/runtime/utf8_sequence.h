#pragma once
// One UTF-8 sequence of a text, decoded: its code point and how many bytes it takes.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::runtime {

struct Utf8Sequence {
  uint32_t code = 0;
  size_t length = 0;  // 0: the bytes at this place are no valid UTF-8 sequence
};

// Decodes the sequence that starts at byte `at` (below text.size()). Overlong forms, surrogates,
// code points above U+10FFFF and cut-off sequences are invalid.
Utf8Sequence utf8_sequence_at(std::string_view text, size_t at);

}  // namespace platform::runtime
