#pragma once
// Properties packed as records into bytes that never leave the process. A record is the
// property's number, its value's type (the index of its PropertyValue alternative), then the
// value: a flag as one byte, a whole number or a single as its four bytes, a text as its size and
// its bytes, a list as its count and its items, a grid column as its caption, width and
// alignment. Sizes and counts take seven bits a byte, low bits first, the top bit saying another
// byte follows.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/forms/property.h"

namespace platform::forms {

// The number of bytes put_record writes for a record of value v.
size_t record_size(const PropertyValue& v);
// Writes the record of p and v at `at`, which has room for record_size(v) bytes; returns the end
// of what it wrote.
char* put_record(char* at, Property p, const PropertyValue& v);
// Appends the record of p and v to out.
void append_record(std::string& out, Property p, const PropertyValue& v);

// A text as the records hold it (its size, then its bytes), for other packings of texts:
// appended to out, and read back from bytes at `at`, which moves past it.
void append_sized_text(std::string& out, std::string_view text);
std::string_view read_sized_text(std::string_view bytes, size_t& at);

// Reads records put_record wrote, one after another: property() then value() or skip_value().
// The bytes are taken as well formed; a type it does not know is a logic error.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes, size_t at = 0) : bytes_(bytes), at_(at) {}

  size_t at() const { return at_; }
  bool done() const { return at_ >= bytes_.size(); }

  Property property() { return static_cast<Property>(byte()); }
  PropertyValue value();
  void skip_value();

 private:
  uint8_t byte() { return static_cast<uint8_t>(bytes_.at(at_++)); }
  size_t size();
  template <typename T>
  T fixed() {
    T v;
    std::memcpy(&v, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }
  std::string text() { return std::string(read_sized_text(bytes_, at_)); }
  void skip_text() { at_ += size(); }

  std::string_view bytes_;
  size_t at_;
};

}  // namespace platform::forms
