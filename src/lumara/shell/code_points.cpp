/*
 * Converts between UTF-8 and code points without losing bytes that are not valid UTF-8. Decoding
 * turns each such byte into 0xDC00 plus its value, a surrogate that no valid sequence yields, and
 * encoding turns it back, so every byte string survives the round trip.
 */
#include "lumara/shell/code_points.h"

namespace lumara {

namespace {

constexpr char32_t kEscapedByteBase = 0xDC00;

bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Length and value of the valid sequence at text[i], or 0 when it is not one.
size_t valid_sequence(std::string_view text, size_t i, char32_t& value) {
  auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    value = b;
    return 1;
  }
  size_t length = 0;
  char32_t v = 0;
  // The smallest value that needs this length; it rejects overlong forms, such as C0 80, which
  // gives 0 where at least 0x80 is required.
  char32_t minimum = 0;
  if ((b & 0xE0) == 0xC0) {
    length = 2, v = b & 0x1F, minimum = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3, v = b & 0x0F, minimum = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, v = b & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is rejected before the loop could read past it.
  if (i + length > text.size()) {
    return 0;
  }
  for (size_t k = 1; k < length; ++k) {
    auto c = static_cast<unsigned char>(text[i + k]);
    if (!is_continuation(c)) {
      return 0;
    }
    // Each continuation byte adds six bits: E2 82 AC gives 0x02, then 0x82, then 0x20AC.
    v = v << 6 | (c & 0x3F);
  }
  // Refusing surrogates keeps the escapes unambiguous: ED B2 80 would otherwise decode to 0xDC80,
  // the escape for the single byte 80.
  if (v < minimum || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
    return 0;
  }
  value = v;
  return length;
}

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
    char32_t value = 0;
    size_t length = valid_sequence(utf8, i, value);
    if (length == 0) {
      out += static_cast<char32_t>(kEscapedByteBase + static_cast<unsigned char>(utf8[i]));
      // Skips one byte only, so a valid character right after a broken lead byte is still decoded.
      ++i;
    } else {
      out += value;
      i += length;
    }
  }
  return out;
}

std::string encode_characters(std::u32string_view characters) {
  std::string out;
  out.reserve(characters.size());
  for (char32_t c : characters) {
    // Escapes start at 0xDC80 because bytes below 0x80 always decode as themselves; 0xDCFF becomes
    // the byte FF.
    if (c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF) {
      out += static_cast<char>(c - kEscapedByteBase);
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

}  // namespace lumara
