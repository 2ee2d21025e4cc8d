/*
 * Decodes one UTF-8 sequence by taking its length from the lead byte, gathering the payload bits
 * and then rejecting forbidden code points.
 */
#include "platform/runtime/utf8_sequence.h"

namespace platform::runtime {

Utf8Sequence utf8_sequence_at(std::string_view text, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) {
    return {lead, 1};
  }
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  // Leads above 0xF4 fall through to length 3 in the chain above, so they need their own test
  // here.
  if (lead > 0xF4 || length == 0 || at + length > text.size()) {
    return {};
  }
  uint32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      return {};
    }
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr uint32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
  // The lowest code point for each length exposes overlong forms: E0 80 80 decodes to 0, below
  // 0x800.
  if (code < kLowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {};
  }
  return {code, length};
}

}  // namespace platform::runtime
