/*
 * Prepares outside text for a log line by masking passwords, cutting addresses before their query
 * and escaping characters that could break the line or its quotes. log_value masks and then
 * escapes; address_for_log cuts and then escapes.
 */
#include "host/web/log_safety.h"

#include <algorithm>
#include <cstdio>

#include "platform/data/connection_string.h"
#include "platform/runtime/ascii_case.h"

namespace host::web {

namespace {

// Masks the string value of every JSON key "password" (any letter case).
std::string without_json_passwords(std::string_view text) {
  static constexpr std::string_view kKey = "\"password\"";
  // Lower-casing ASCII keeps the length, so positions found in the folded copy also fit the
  // original text.
  std::string folded = platform::runtime::ascii_lower(text);
  std::string out;
  size_t copied = 0;
  size_t at = 0;
  while ((at = folded.find(kKey, at)) != std::string::npos) {
    size_t i = at + kKey.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
      ++i;
    }
    if (i >= text.size() || text[i] != ':') {
      at = i;
      continue;
    }
    ++i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
      ++i;
    }
    if (i >= text.size() || text[i] != '"') {
      at = i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && text[end] != '"') {
      // A backslash takes the next character with it, so the value "a\"b" is masked whole. This
      // can step past the end, which the clamp below corrects; an unclosed value is masked to the
      // end of the text.
      end += text[end] == '\\' ? 2 : 1;
    }
    end = std::min(end + 1, text.size());
    out.append(text.substr(copied, i - copied));
    out += "\"***\"";
    copied = at = end;
  }
  out.append(text.substr(copied));
  return out;
}

void append_hex_escape(std::string& out, const char* format, unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

}  // namespace

std::string address_for_log(std::string_view address) {
  std::string folded = platform::runtime::ascii_lower(address);
  // A missing marker gives npos, the largest value, so the smaller result is the first marker
  // present. "/form%3Ft=x" is cut to "/form".
  size_t cut = std::min(folded.find('?'), folded.find("%3f"));
  return escape_for_log(address.substr(0, std::min(cut, address.size())));
}

std::string without_secrets(std::string_view text) {
  return without_json_passwords(platform::data::mask_passwords_in_text(text));
}

std::string escape_for_log(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // Reads as 0 past the end, so a sequence cut short matches no pattern below and its bytes are
    // copied as they are.
    auto next = [&](size_t k) {
      return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
    };
    switch (c) {
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '"':
        out += "\\\"";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7f) {
      append_hex_escape(out, "\\x%02x", c);
    } else if (c == 0xc2 && next(1) >= 0x80 && next(1) <= 0x9f) {
      append_hex_escape(out, "\\u%04x", next(1));  // C1 controls, such as NEL
      ++i;
    } else if (c == 0xe2 && next(1) == 0x80 && (next(2) == 0xa8 || next(2) == 0xa9)) {
      // For a third byte of 0xa8 this gives 0x2000 + 0xa8 - 0x80 = 0x2028.
      append_hex_escape(out, "\\u%04x", 0x2000u + next(2) - 0x80u);  // U+2028, U+2029
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Masking has to come first: escaping puts a backslash before the closing quote of "password", and
// the key would no longer be found.
std::string log_value(std::string_view text) {
  return escape_for_log(without_secrets(text));
}

}  // namespace host::web
