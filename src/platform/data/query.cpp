/*
 * Copies a query's text, writing its keys in order over the '?' marks.
 */
#include "platform/data/query.h"

namespace platform::data {

std::string Query::written() const {
  std::string out;
  // Eleven characters hold the longest key, -2147483648.
  out.reserve(text.size() + keys.size() * 11);
  size_t next_key = 0;
  for (char c : text) {
    if (c == '?' && next_key < keys.size()) {
      out += std::to_string(keys[next_key++]);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace platform::data
