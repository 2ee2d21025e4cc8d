#include "host/shared/packed_properties.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace host::shared {

namespace {

using platform::forms::GridColumn;
using platform::forms::Property;
using platform::forms::PropertyList;
using platform::forms::PropertySetting;
using platform::forms::PropertyValue;

void put_size(std::string& out, size_t n) {
  while (n >= 0x80) {
    out += static_cast<char>((n & 0x7f) | 0x80);
    n >>= 7;
  }
  out += static_cast<char>(n);
}

template <typename T>
void put_fixed(std::string& out, T v) {
  char raw[sizeof(T)];
  std::memcpy(raw, &v, sizeof(T));
  out.append(raw, sizeof(T));
}

void put_text(std::string& out, const std::string& text) {
  put_size(out, text.size());
  out += text;
}

void put_record(std::string& out, Property p, const PropertyValue& value) {
  out += static_cast<char>(p);
  out += static_cast<char>(value.index());
  if (const bool* flag = std::get_if<bool>(&value)) {
    out += static_cast<char>(*flag ? 1 : 0);
  } else if (const int32_t* whole = std::get_if<int32_t>(&value)) {
    put_fixed(out, *whole);
  } else if (const float* number = std::get_if<float>(&value)) {
    put_fixed(out, *number);
  } else if (const std::string* text = std::get_if<std::string>(&value)) {
    put_text(out, *text);
  } else if (const auto* texts = std::get_if<std::vector<std::string>>(&value)) {
    put_size(out, texts->size());
    for (const std::string& t : *texts) {
      put_text(out, t);
    }
  } else if (const auto* columns = std::get_if<std::vector<GridColumn>>(&value)) {
    put_size(out, columns->size());
    for (const GridColumn& c : *columns) {
      put_text(out, c.caption);
      put_fixed(out, c.width);
      put_fixed(out, static_cast<int32_t>(c.alignment));
    }
  }
}

// Reads records written by put_record; the bytes never come from outside the process.
class Reader {
 public:
  Reader(const std::string& bytes, size_t at) : bytes_(bytes), at_(at) {}

  size_t at() const { return at_; }
  bool done() const { return at_ >= bytes_.size(); }

  Property property() { return static_cast<Property>(byte()); }

  PropertyValue value() {
    switch (byte()) {
      case 0:
        return byte() != 0;
      case 1:
        return fixed<int32_t>();
      case 2:
        return fixed<float>();
      case 3:
        return text();
      case 4: {
        std::vector<std::string> texts(size());
        for (std::string& t : texts) {
          t = text();
        }
        return texts;
      }
      case 5: {
        std::vector<GridColumn> columns(size());
        for (GridColumn& c : columns) {
          c.caption = text();
          c.width = fixed<float>();
          c.alignment = fixed<int32_t>();
        }
        return columns;
      }
    }
    throw std::logic_error("packed properties: unknown value type");
  }

  void skip_value() {
    switch (byte()) {
      case 0:
        at_ += 1;
        return;
      case 1:
      case 2:
        at_ += 4;
        return;
      case 3:
        skip_text();
        return;
      case 4:
        for (size_t n = size(); n > 0; --n) {
          skip_text();
        }
        return;
      case 5:
        for (size_t n = size(); n > 0; --n) {
          skip_text();
          at_ += 8;
        }
        return;
    }
    throw std::logic_error("packed properties: unknown value type");
  }

 private:
  uint8_t byte() { return static_cast<uint8_t>(bytes_.at(at_++)); }

  size_t size() {
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
      uint8_t b = byte();
      n |= static_cast<size_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) {
        return n;
      }
    }
  }

  template <typename T>
  T fixed() {
    T v;
    std::memcpy(&v, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }

  std::string text() {
    size_t n = size();
    std::string t = bytes_.substr(at_, n);
    at_ += n;
    return t;
  }

  void skip_text() { at_ += size(); }

  const std::string& bytes_;
  size_t at_;
};

}  // namespace

PackedProperties::PackedProperties(const PropertyList& list) {
  for (const PropertySetting& s : list.settings()) {
    put_record(bytes_, s.property, s.value);
  }
  bytes_.shrink_to_fit();
}

PropertyList PackedProperties::unpack() const {
  std::vector<PropertySetting> settings;
  for (Reader r(bytes_, 0); !r.done();) {
    Property p = r.property();
    settings.push_back({p, r.value()});
  }
  return PropertyList(std::move(settings));
}

std::optional<PackedProperties::Record> PackedProperties::locate(Property p) const {
  for (Reader r(bytes_, 0); !r.done();) {
    size_t start = r.at();
    bool wanted = r.property() == p;
    r.skip_value();
    if (wanted) {
      return Record{start, r.at()};
    }
  }
  return std::nullopt;
}

std::optional<PropertyValue> PackedProperties::find(Property p) const {
  std::optional<Record> record = locate(p);
  if (!record) {
    return std::nullopt;
  }
  Reader r(bytes_, record->start);
  r.property();
  return r.value();
}

void PackedProperties::set(Property p, const PropertyValue& value) {
  std::string packed;
  put_record(packed, p, value);
  if (std::optional<Record> record = locate(p)) {
    bytes_.replace(record->start, record->end - record->start, packed);
  } else {
    bytes_ += packed;
  }
  // Growing doubles the capacity; the copy is kept for as long as the document is open.
  if (bytes_.capacity() > bytes_.size()) {
    bytes_.shrink_to_fit();
  }
}

}  // namespace host::shared
