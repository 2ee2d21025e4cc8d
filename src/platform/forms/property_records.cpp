/*
 * Writes typed property values into a byte string and reads them back in the same order. Writing
 * takes two passes: the size functions work out the exact length, the string is grown once, and
 * the put functions fill it through a raw pointer without checking bounds. Each size function must
 * therefore agree byte for byte with its put function, and value() and skip_value() must follow
 * the same layout.
 */
#include "platform/forms/property_records.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform::forms {

namespace {

// Counts groups of seven bits: 0 to 127 take one byte, 128 to 16383 two. Zero still takes one
// byte.
size_t size_of_size(size_t n) {
  size_t bytes = 1;
  for (; n >= 0x80; n >>= 7) {
    ++bytes;
  }
  return bytes;
}

size_t size_of_text(std::string_view text) {
  return size_of_size(text.size()) + text.size();
}

// 300 is written as 0xAC 0x02: the low seven bits, 0x2C, with the top bit set, then 300 >> 7 = 2.
char* put_size(char* at, size_t n) {
  for (; n >= 0x80; n >>= 7) {
    *at++ = static_cast<char>((n & 0x7f) | 0x80);
  }
  *at++ = static_cast<char>(n);
  return at;
}

// The size that starts at `at`; `at` moves past it.
size_t read_size(std::string_view bytes, size_t& at) {
  size_t n = 0;
  // Each byte adds seven bits above the last: 0xAC 0x02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
  // Running off the end of the bytes makes at() throw std::out_of_range.
  for (int shift = 0;; shift += 7) {
    auto b = static_cast<uint8_t>(bytes.at(at++));
    n |= static_cast<size_t>(b & 0x7f) << shift;
    if ((b & 0x80) == 0) {
      return n;
    }
  }
}

template <typename T>
char* put_fixed(char* at, T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  // Copied bytewise because a record may start at any address, aligned or not. The bytes keep the
  // machine's own order.
  std::memcpy(at, &v, sizeof(T));
  return at + sizeof(T);
}

char* put_text(char* at, std::string_view text) {
  return std::copy(text.begin(), text.end(), put_size(at, text.size()));
}

// The alternatives' indexes, as the packing's readers are told them.
enum Type : size_t { kFlag, kWhole, kSingle, kText, kTexts, kColumns };
// The stored type byte is the variant's index, so these checks stop the build if the alternatives
// of PropertyValue are reordered without changing the enum.
static_assert(std::is_same_v<std::variant_alternative_t<kFlag, PropertyValue>, bool>);
static_assert(std::is_same_v<std::variant_alternative_t<kWhole, PropertyValue>, int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kSingle, PropertyValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kText, PropertyValue>, std::string>);
static_assert(
    std::is_same_v<std::variant_alternative_t<kTexts, PropertyValue>, std::vector<std::string>>);
static_assert(
    std::is_same_v<std::variant_alternative_t<kColumns, PropertyValue>, std::vector<GridColumn>>);

[[noreturn]] void unknown_type() {
  throw std::logic_error("property records: unknown value type");
}

size_t value_size(const PropertyValue& value) {
  if (std::holds_alternative<bool>(value)) {
    return 1;
  }
  if (std::holds_alternative<int32_t>(value) || std::holds_alternative<float>(value)) {
    return 4;
  }
  if (const std::string* text = std::get_if<std::string>(&value)) {
    return size_of_text(*text);
  }
  if (const auto* texts = std::get_if<std::vector<std::string>>(&value)) {
    size_t n = size_of_size(texts->size());
    for (const std::string& t : *texts) {
      n += size_of_text(t);
    }
    return n;
  }
  const auto& columns = std::get<std::vector<GridColumn>>(value);
  size_t n = size_of_size(columns.size());
  for (const GridColumn& c : columns) {
    // The 8 is a four-byte width and a four-byte alignment; a column captioned "Qty" takes 1 + 3 +
    // 8 = 12 bytes.
    n += size_of_text(c.caption) + 8;
  }
  return n;
}

// Has to write exactly value_size(value) bytes; a new alternative needs a branch in both, and in
// both readers.
char* put_value(char* at, const PropertyValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) {
    *at++ = static_cast<char>(*flag ? 1 : 0);
  } else if (const int32_t* whole = std::get_if<int32_t>(&value)) {
    at = put_fixed(at, *whole);
  } else if (const float* number = std::get_if<float>(&value)) {
    at = put_fixed(at, *number);
  } else if (const std::string* text = std::get_if<std::string>(&value)) {
    at = put_text(at, *text);
  } else if (const auto* texts = std::get_if<std::vector<std::string>>(&value)) {
    at = put_size(at, texts->size());
    for (const std::string& t : *texts) {
      at = put_text(at, t);
    }
  } else if (const auto* columns = std::get_if<std::vector<GridColumn>>(&value)) {
    at = put_size(at, columns->size());
    for (const GridColumn& c : *columns) {
      at = put_text(at, c.caption);
      at = put_fixed(at, c.width);
      at = put_fixed(at, static_cast<int32_t>(c.alignment));
    }
  }
  return at;
}

}  // namespace

size_t record_size(const PropertyValue& value) {
  // One byte for the property and one for the type come before the value.
  return 2 + value_size(value);
}

char* put_record(char* at, Property p, const PropertyValue& value) {
  *at++ = static_cast<char>(p);
  *at++ = static_cast<char>(value.index());
  return put_value(at, value);
}

void append_record(std::string& out, Property p, const PropertyValue& value) {
  size_t start = out.size();
  out.resize(start + record_size(value));
  // data() is taken after the resize, which may have moved the string.
  put_record(out.data() + start, p, value);
}

// Call it right after property(), when at_ stands on the type byte. Lists read their count first,
// then fill that many items in the order put_value wrote them.
PropertyValue RecordReader::value() {
  switch (byte()) {
    case kFlag:
      return byte() != 0;
    case kWhole:
      return fixed<int32_t>();
    case kSingle:
      return fixed<float>();
    case kText:
      return text();
    case kTexts: {
      std::vector<std::string> texts(size());
      for (std::string& t : texts) {
        t = text();
      }
      return texts;
    }
    case kColumns: {
      std::vector<GridColumn> columns(size());
      for (GridColumn& c : columns) {
        c.caption = text();
        c.width = fixed<float>();
        c.alignment = fixed<int32_t>();
      }
      return columns;
    }
  }
  unknown_type();
}

// Moves at_ exactly as far as value() would, but builds no strings or lists.
void RecordReader::skip_value() {
  switch (byte()) {
    case kFlag:
      at_ += 1;
      return;
    case kWhole:
    case kSingle:
      at_ += 4;
      return;
    case kText:
      skip_text();
      return;
    case kTexts:
      for (size_t n = size(); n > 0; --n) {
        skip_text();
      }
      return;
    case kColumns:
      for (size_t n = size(); n > 0; --n) {
        skip_text();
        // Passes over the column's width and alignment together.
        at_ += 8;
      }
      return;
  }
  unknown_type();
}

size_t RecordReader::size() {
  return read_size(bytes_, at_);
}

void append_sized_text(std::string& out, std::string_view text) {
  size_t start = out.size();
  out.resize(start + size_of_text(text));
  put_text(out.data() + start, text);
}

// The returned view points into bytes and is valid only as long as they are; RecordReader::text()
// makes its own copy.
std::string_view read_sized_text(std::string_view bytes, size_t& at) {
  size_t n = read_size(bytes, at);
  std::string_view text = bytes.substr(at, n);
  at += n;
  return text;
}

}  // namespace platform::forms
