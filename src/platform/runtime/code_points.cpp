/*
 * Converts between UTF-8 bytes and code points so that any byte string survives the round trip.
 * Decoding walks the text with utf8_sequence_at and maps each byte that starts no valid sequence
 * to a code point just above kEscapedByteBase; encoding turns those code points back into single
 * bytes. The two kinds cannot clash, because utf8_sequence_at rejects encoded surrogates.
 */
#include "platform/runtime/code_points.h"

#include "platform/runtime/utf8_sequence.h"

namespace platform::runtime {

namespace {

constexpr char32_t kEscapedByteBase = 0xDC00;

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u32string decode_characters(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    Utf8Sequence sequence = utf8_sequence_at(utf8, i);
    if (sequence.length == 0) {
      // ASCII bytes always decode, so the byte here is 0x80 or more: 0xFF becomes U+DCFF. Stepping
      // on by one byte lets a valid sequence right after it still be found.
      out += static_cast<char32_t>(kEscapedByteBase + static_cast<unsigned char>(utf8[i]));
      ++i;
    } else {
      out += static_cast<char32_t>(sequence.code);
      i += sequence.length;
    }
  }
  return out;
}

std::string encode_characters(std::u32string_view characters) {
  std::string out;
  out.reserve(characters.size());
  for (char32_t c : characters) {
    if (c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF) {
      out += static_cast<char>(c - kEscapedByteBase);
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

}  // namespace platform::runtime
