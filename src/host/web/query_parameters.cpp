/*
 * Takes the part of a request target after its first "?", cuts it at each "&" and each piece at
 * its first "=", and decodes only then, so an escaped "&" or "=" stays part of a name or value. A
 * target without a query gives an empty map, not nullopt.
 */
#include "host/web/query_parameters.h"
#include "platform/runtime/ascii_chars.h"

namespace host::web {

namespace {

std::optional<std::string> decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both digits must lie inside the text: for "%4" at the end, i + 2 equals the size and the
      // escape is refused.
      if (i + 2 >= text.size()) {
        return std::nullopt;
      }
      int high = platform::runtime::hex_digit_value(text[i + 1]),
          low = platform::runtime::hex_digit_value(text[i + 2]);
      if (high < 0 || low < 0) {
        return std::nullopt;
      }
      // "%2F" gives 2 * 16 + 15 = 47, the slash.
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<std::map<std::string, std::string>> query_parameters(std::string_view target) {
  std::map<std::string, std::string> out;
  size_t question = target.find('?');
  if (question == std::string_view::npos) {
    return out;
  }
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) {
      continue;
    }
    size_t equals = pair.find('=');
    auto name = decode(pair.substr(0, equals));
    auto value = decode(equals == std::string_view::npos ? "" : pair.substr(equals + 1));
    if (!name || !value) {
      return std::nullopt;
    }
    // Names are compared decoded, so "a=1&%61=2" counts as a repeated name.
    if (!out.emplace(std::move(*name), std::move(*value)).second) {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace host::web
