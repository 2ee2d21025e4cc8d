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

std::string without_secrets(std::string_view text) {
  static constexpr std::array<std::string_view, 3> keys = {"pwd=", "password=", "password\":"};
  std::string out(text);
  for (std::string_view key : keys) {
    size_t from = 0;
    while (true) {
      size_t at = lower(out).find(key, from);
      if (at == std::string::npos) break;
      size_t value = at + key.size();
      while (value < out.size() && (out[value] == ' ' || out[value] == '"')) ++value;
      size_t end = value;
      if (end < out.size() && out[end] == '{') {
        end = out.find('}', end);
        end = end == std::string::npos ? out.size() : end + 1;
      } else {
        while (end < out.size() && out[end] != ';' && out[end] != '"' && out[end] != ',' &&
               out[end] != '}' && out[end] != '\n') {
          ++end;
        }
      }
      out.replace(value, end - value, "***");
      from = value + 3;
    }
  }
  return out;
}

}  // namespace host::web
