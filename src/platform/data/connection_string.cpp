#include "platform/data/connection_string.h"

#include <algorithm>
#include <cctype>

namespace platform::data {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool is_password_key(std::string_view key) {
  key = trim(key);
  return equals_ignoring_case(key, "Password") || equals_ignoring_case(key, "PWD");
}

// One "key=value" piece of a connection string, located in the text it came from.
struct Segment {
  std::string_view key;    // trimmed
  size_t value_begin = 0;  // raw value, quotes included
  size_t value_end = 0;
  std::string value;  // unquoted
  bool has_equals = false;
};

// Reads the value that starts at pos (just after '='), up to the ';' that ends the segment.
// A value whose first non-blank character is a quote runs to the matching quote (a doubled
// quote stands for one). With braces_quote, "{...}" quotes too ("}}" stands for one "}"),
// as in ODBC strings.
size_t read_value(std::string_view text, size_t pos, bool braces_quote, std::string& out) {
  size_t i = pos;
  while (i < text.size() && is_blank(text[i])) ++i;
  char open = i < text.size() ? text[i] : '\0';
  char close = '\0';
  if (open == '"' || open == '\'') close = open;
  if (braces_quote && open == '{') close = '}';
  if (close == '\0') {
    size_t end = text.find(';', pos);
    if (end == std::string_view::npos) end = text.size();
    out.assign(text.substr(pos, end - pos));
    return end;
  }
  out.clear();
  ++i;
  while (i < text.size()) {
    if (text[i] == close) {
      if (i + 1 < text.size() && text[i + 1] == close) {
        out += close;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    out += text[i++];
  }
  // Anything between the closing quote and the ';' is kept, blanks aside, so nothing is lost.
  size_t end = text.find(';', i);
  if (end == std::string_view::npos) end = text.size();
  out += trim(text.substr(i, end - i));
  return end;
}

template <typename OnSegment>
void scan_segments(std::string_view text, bool braces_quote, OnSegment on_segment) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eq = text.find('=', pos);
    size_t semi = text.find(';', pos);
    Segment seg;
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      size_t end = semi == std::string_view::npos ? text.size() : semi;
      seg.key = trim(text.substr(pos, end - pos));
      seg.value_begin = seg.value_end = end;
      if (!seg.key.empty()) on_segment(seg);
      pos = end + 1;
      continue;
    }
    seg.key = trim(text.substr(pos, eq - pos));
    seg.has_equals = true;
    seg.value_begin = eq + 1;
    seg.value_end = read_value(text, eq + 1, braces_quote, seg.value);
    on_segment(seg);
    pos = seg.value_end + 1;
  }
}

}  // namespace

std::string quote_connection_value(std::string_view value) {
  bool needs_quotes = value.find_first_of(";\"'") != std::string_view::npos ||
                      (!value.empty() && (is_blank(value.front()) || is_blank(value.back())));
  if (!needs_quotes) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

ConnectionStringPairs parse_connection_string(std::string_view text) {
  ConnectionStringPairs pairs;
  scan_segments(text, false, [&](Segment& seg) {
    if (seg.key.empty()) return;
    pairs.emplace_back(std::string(seg.key), std::move(seg.value));
  });
  return pairs;
}

std::optional<std::string> find_connection_value(const ConnectionStringPairs& pairs,
                                                 std::string_view key) {
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
    if (equals_ignoring_case(it->first, key)) return it->second;
  }
  return std::nullopt;
}

std::string mask_password(std::string_view connection_string) {
  // Quotes of both styles are honoured so a password holding ';' is masked whole.
  std::string out;
  size_t copied = 0;
  scan_segments(connection_string, true, [&](const Segment& seg) {
    if (!seg.has_equals || !is_password_key(seg.key)) return;
    out.append(connection_string.substr(copied, seg.value_begin - copied));
    out += "***";
    copied = seg.value_end;
  });
  out.append(connection_string.substr(copied));
  return out;
}

std::string odbc_brace_value(std::string_view value) {
  bool needs_braces = value.find_first_of(";{}") != std::string_view::npos ||
                      (!value.empty() && (is_blank(value.front()) || is_blank(value.back())));
  if (!needs_braces) return std::string(value);
  std::string out = "{";
  for (char c : value) {
    if (c == '}') out += '}';
    out += c;
  }
  out += '}';
  return out;
}

}  // namespace platform::data
