/*
 * Converts GUIDs to and from their text form. Writing gives upper-case digits in braces; parsing
 * takes the text with or without braces and yields nothing on any malformed input.
 */
#include "platform/component/guid.h"
#include "platform/runtime/ascii_chars.h"

#include <cstdio>

namespace platform::component {

std::string to_string(const Guid& g) {
  // Holds the 38 characters of the braced form and the closing zero.
  char buf[39];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1,
                g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                g.data4[5], g.data4[6], g.data4[7]);
  return buf;
}

namespace {

// Reads `digits` hex digits from text at pos; false when one is not a hex digit.
bool read_hex(std::string_view text, size_t& pos, int digits, uint64_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i, ++pos) {
    int d = platform::runtime::hex_digit_value(text[pos]);
    if (d < 0) {
      return false;
    }
    // Each digit moves the earlier ones up four bits: "A" then "F" gives 10, then 10 * 16 + 15 =
    // 175.
    value = value << 4 | static_cast<uint64_t>(d);
  }
  return true;
}

}  // namespace

std::optional<Guid> parse_guid(std::string_view text) {
  // The braced form is cut down to its inner 36 characters, so one set of positions serves both
  // forms.
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') {
      return std::nullopt;
    }
    text = text.substr(1, 36);
  }
  if (text.size() != 36) {
    return std::nullopt;
  }
  // With the length and the dashes checked here, the reads below stay inside the text and can step
  // over each dash without looking at it.
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
    return std::nullopt;
  }
  Guid g;
  size_t pos = 0;
  uint64_t v = 0;
  if (!read_hex(text, pos, 8, v)) {
    return std::nullopt;
  }
  g.data1 = static_cast<uint32_t>(v);
  ++pos;
  if (!read_hex(text, pos, 4, v)) {
    return std::nullopt;
  }
  g.data2 = static_cast<uint16_t>(v);
  ++pos;
  if (!read_hex(text, pos, 4, v)) {
    return std::nullopt;
  }
  g.data3 = static_cast<uint16_t>(v);
  ++pos;
  for (int i = 0; i < 8; ++i) {
    if (i == 2) {
      ++pos;  // the dash between the two groups of data4
    }
    if (!read_hex(text, pos, 2, v)) {
      return std::nullopt;
    }
    g.data4[static_cast<size_t>(i)] = static_cast<uint8_t>(v);
  }
  return g;
}

}  // namespace platform::component
