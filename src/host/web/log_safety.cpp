#include "host/web/log_safety.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace host::web {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::string address_for_log(std::string_view address) {
  std::string folded = lower(address);
  size_t cut = std::min(folded.find('?'), folded.find("%3f"));
  return std::string(address.substr(0, std::min(cut, address.size())));
}

namespace {

// The end of a value that starts at `at`: brace-quoted ("}}" is a brace inside), quoted
// ('""' is a quote inside; in JSON a backslash escapes), or up to the next separator.
size_t value_end(const std::string& text, size_t at, bool json) {
  if (at < text.size() && text[at] == '{') {
    for (size_t i = at + 1; i < text.size(); ++i) {
      if (text[i] != '}') continue;
      if (i + 1 < text.size() && text[i + 1] == '}') {
        ++i;
        continue;
      }
      return i + 1;
    }
    return text.size();
  }
  if (at < text.size() && text[at] == '"') {
    for (size_t i = at + 1; i < text.size(); ++i) {
      if (json && text[i] == '\\') {
        ++i;
      } else if (text[i] == '"') {
        if (!json && i + 1 < text.size() && text[i + 1] == '"') {
          ++i;
          continue;
        }
        return i + 1;
      }
    }
    return text.size();
  }
  size_t end = at;
  while (end < text.size() && text[end] != ';' && text[end] != ',' && text[end] != '}' &&
         text[end] != '\n') {
    ++end;
  }
  return end;
}

}  // namespace

std::string without_secrets(std::string_view text) {
  struct Key {
    std::string_view name;
    bool json;
  };
  static constexpr std::array<Key, 3> keys = {Key{"pwd=", false}, Key{"password=", false},
                                              Key{"password\":", true}};
  std::string out(text);
  for (const Key& key : keys) {
    size_t from = 0;
    while (true) {
      size_t at = lower(out).find(key.name, from);
      if (at == std::string::npos) break;
      size_t value = at + key.name.size();
      while (value < out.size() && out[value] == ' ') ++value;
      size_t end = value_end(out, value, key.json);
      std::string mask = key.json ? "\"***\"" : "***";
      out.replace(value, end - value, mask);
      from = value + mask.size();
    }
  }
  return out;
}

}  // namespace host::web
