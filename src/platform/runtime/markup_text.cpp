/*
 * Escapes a text for markup in one pass, checking its UTF-8 on the way. Each decoded code point
 * picks its replacement, while a permitted character is copied as its original bytes.
 */
#include "platform/runtime/markup_text.h"

#include <cstdio>

#include "platform/runtime/utf8_sequence.h"

namespace platform::runtime {

namespace {

bool xml_can_carry(uint32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
}

void append_format(std::string& out, const char* format, uint32_t code) {
  // Sixteen bytes are enough: the longest results, for U+FFFE and U+FFFF, take six characters and
  // the terminator.
  char buffer[16];
  int n = std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(code));
  out.append(buffer, static_cast<size_t>(n));
}

}  // namespace

std::string markup_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    Utf8Sequence sequence = utf8_sequence_at(text, at);
    if (sequence.length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      // Only one byte is skipped, so the bytes E2 82 before a letter give two U+FFFD and the
      // letter is kept.
      ++at;
      continue;
    }
    switch (sequence.code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\t':
      case '\n':
      case '\r':
        append_format(out, "&#%u;", sequence.code);
        break;
      default:
        if (xml_can_carry(sequence.code)) {
          out.append(text.substr(at, sequence.length));
        } else {
          // Two digits are the minimum width, not a limit: code 1 gives \x01, but U+FFFE gives
          // \xfffe.
          append_format(out, "\\x%02x", sequence.code);
        }
    }
    at += sequence.length;
  }
  return out;
}

}  // namespace platform::runtime
