#pragma once
// A query whose keys travel beside its text: each '?' of the text stands for the next key, a
// 32-bit signed integer. Drivers that take bound values get the text as it is and the keys
// bound to it, so the same text repeats and its prepared statement can be kept; the rest, and
// every trace of the query, get the written text.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::data {

struct Query {
  std::string text;
  std::vector<int32_t> keys;

  // The text with each '?' replaced by its key's decimal text (no blanks, no leading zeros, a
  // minus sign for a negative key). A '?' past the last key stays as it is.
  std::string written() const;
};

}  // namespace platform::data
