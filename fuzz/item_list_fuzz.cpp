// ItemCount and item on arbitrary text, separator and range, through the document's own
// interface: the only failure allowed is the 16-bit Overflow, and results must be consistent.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lumara/shell/tessaly_object.h"
#include "platform/component/unknown.h"

namespace {

namespace pc = platform::component;

const pc::HResult kOverflow = pc::runtime_error_result(6);

lumara::TessalyObject& object() {
  static lumara::TessalyObject* o = lumara::create_tessaly_object();
  return *o;
}

// Layout: start (2 bytes), stop (2 bytes), separator length (1 byte, 0..4), separator, text.
struct Input {
  int16_t start = 0, stop = 0;
  std::string separator, text;
};

Input split(const uint8_t* data, size_t size) {
  Input in;
  if (size < 5) {
    in.text.assign(reinterpret_cast<const char*>(data), size);
    in.separator = "|";
    in.start = 1;
    in.stop = 3;
    return in;
  }
  in.start = static_cast<int16_t>(data[0] | data[1] << 8);
  in.stop = static_cast<int16_t>(data[2] | data[3] << 8);
  size_t length = data[4] % 5;
  data += 5;
  size -= 5;
  if (length > size) length = size;
  in.separator.assign(reinterpret_cast<const char*>(data), length);
  in.text.assign(reinterpret_cast<const char*>(data + length), size - length);
  return in;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in = split(data, size);
  std::string text = in.text, separator = in.separator;
  int16_t count = -1;
  pc::HResult hr = object().ItemCount(text, separator, count);
  if (hr != pc::kOk && hr != kOverflow) __builtin_trap();
  if (hr == pc::kOk && (count < 0 || (count == 0) != in.text.empty())) __builtin_trap();

  int16_t start = in.start, stop = in.stop;
  std::string result;
  pc::HResult item_hr = object().item(text, start, stop, separator, result);
  if (item_hr != pc::kOk && item_hr != kOverflow) __builtin_trap();
  // item fails exactly when its count does, and never changes its parameters.
  if ((item_hr == pc::kOk) != (hr == pc::kOk)) __builtin_trap();
  if (text != in.text || separator != in.separator || start != in.start || stop != in.stop)
    __builtin_trap();
  // Pieces come from the text and are joined by at most count - 1 separators.
  if (item_hr == pc::kOk &&
      result.size() > in.text.size() + static_cast<size_t>(count) * in.separator.size())
    __builtin_trap();

  // All items together give back the text without its leading empty items and without the
  // empty last item, for a one-character separator (ASCII, so bytes are characters).
  char sep = in.separator.empty() ? '\0' : in.separator[0];
  if (hr == pc::kOk && in.separator.size() == 1 && static_cast<unsigned char>(sep) < 0x80 &&
      count > 0) {
    int16_t first = 1, last = count;
    std::string all;
    if (object().item(text, first, last, separator, all) != pc::kOk) __builtin_trap();
    std::string expected = in.text;
    if (!expected.empty() && expected.back() == sep) expected.pop_back();
    size_t lead = expected.find_first_not_of(sep);
    expected = lead == std::string::npos ? std::string() : expected.substr(lead);
    if (all != expected) __builtin_trap();
  }
  return 0;
}
