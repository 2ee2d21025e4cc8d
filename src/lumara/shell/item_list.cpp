#include "lumara/shell/item_list.h"

#include <limits>

#include "lumara/shell/own_interface.h"
#include "lumara/shell/tessaly_interface.h"
#include "platform/runtime/checked.h"
#include "platform/runtime/code_points.h"

namespace lumara {

namespace rt = platform::runtime;

namespace {

// The 1-based position of the first occurrence of separator in rest, 0 when there is none.
// A position that does not fit in 16 bits overflows.
//
// An empty separator never occurs: it would otherwise match at every position and never let
// the search advance. So with an empty separator a non-empty text is one item, and item
// returns the whole text for any range that covers item 1.
int16_t find_occurrence(std::u32string_view rest, std::u32string_view separator) {
  if (separator.empty()) {
    return 0;
  }
  size_t at = rest.find(separator);
  if (at == std::u32string_view::npos) {
    return 0;
  }
  if (at + 1 > static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
    rt::raise_overflow();
  }
  return static_cast<int16_t>(at + 1);
}

// The rest after dropping everything up to and including position p.
std::u32string_view after(std::u32string_view rest, int16_t p) {
  int16_t next = rt::add16(p, 1);
  return rest.substr(static_cast<size_t>(next - 1));
}

void join(std::u32string& result, std::u32string_view separator, std::u32string_view piece) {
  if (result.empty()) {
    result = piece;
  } else {
    result += separator;
    result += piece;
  }
}

}  // namespace

int16_t item_count(std::string_view path_str, std::string_view separator) {
  if (path_str.empty()) {
    return 0;
  }
  std::u32string path = rt::decode_characters(path_str);
  std::u32string sep = rt::decode_characters(separator);
  int16_t count = 1;
  std::u32string_view rest = path;
  for (int16_t p = find_occurrence(rest, sep); p > 0; p = find_occurrence(rest, sep)) {
    count = rt::add16(count, 1);
    rest = after(rest, p);
  }
  return count;
}

std::string item(ITessaly& self, std::string_view path_str, int16_t start_item, int16_t stop_item,
                 std::string_view separator) {
  std::string path_arg(path_str);
  std::string separator_arg(separator);
  int16_t count = 0;
  raise_if_failed(self, self.ItemCount(path_arg, separator_arg, count));
  if (!(start_item >= 1 && start_item <= count && start_item <= stop_item)) {
    return {};
  }

  std::u32string path = rt::decode_characters(path_str);
  std::u32string sep = rt::decode_characters(separator);
  std::u32string result;
  int16_t i = 1;
  std::u32string_view rest = path;
  for (int16_t p = find_occurrence(rest, sep); p > 0; p = find_occurrence(rest, sep)) {
    if (i >= start_item && i <= stop_item) {
      join(result, sep, rest.substr(0, size_t(p - 1)));
    }
    i = rt::add16(i, 1);
    rest = after(rest, p);
  }
  if (!rest.empty() && i >= start_item && i <= stop_item) {
    join(result, sep, rest);
  }
  return rt::encode_characters(result);
}

}  // namespace lumara
