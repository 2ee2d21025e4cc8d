#include "host/shared/packed_properties.h"

#include <algorithm>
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

size_t size_of_size(size_t n) {
  size_t bytes = 1;
  for (; n >= 0x80; n >>= 7) {
    ++bytes;
  }
  return bytes;
}

size_t size_of_text(const std::string& text) {
  return size_of_size(text.size()) + text.size();
}

// The number of bytes put_record writes for the record.
size_t record_size(const PropertyValue& value) {
  size_t n = 2;
  if (std::holds_alternative<bool>(value)) {
    n += 1;
  } else if (std::holds_alternative<int32_t>(value) || std::holds_alternative<float>(value)) {
    n += 4;
  } else if (const std::string* text = std::get_if<std::string>(&value)) {
    n += size_of_text(*text);
  } else if (const auto* texts = std::get_if<std::vector<std::string>>(&value)) {
    n += size_of_size(texts->size());
    for (const std::string& t : *texts) {
      n += size_of_text(t);
    }
  } else if (const auto* columns = std::get_if<std::vector<GridColumn>>(&value)) {
    n += size_of_size(columns->size());
    for (const GridColumn& c : *columns) {
      n += size_of_text(c.caption) + 8;
    }
  }
  return n;
}

// The writers below write at a place sized by record_size (so that a list is allocated once, at
// its exact size) and return the end of what they wrote.
char* put_size(char* at, size_t n) {
  for (; n >= 0x80; n >>= 7) {
    *at++ = static_cast<char>((n & 0x7f) | 0x80);
  }
  *at++ = static_cast<char>(n);
  return at;
}

template <typename T>
char* put_fixed(char* at, T v) {
  std::memcpy(at, &v, sizeof(T));
  return at + sizeof(T);
}

char* put_text(char* at, const std::string& text) {
  return std::copy(text.begin(), text.end(), put_size(at, text.size()));
}

char* put_record(char* at, Property p, const PropertyValue& value) {
  *at++ = static_cast<char>(p);
  *at++ = static_cast<char>(value.index());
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

// Reads records written by put_record; the bytes never come from outside the process.
class Reader {
 public:
  Reader(std::string_view bytes, size_t at) : bytes_(bytes), at_(at) {}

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
    std::string t(bytes_.substr(at_, n));
    at_ += n;
    return t;
  }

  void skip_text() { at_ += size(); }

  std::string_view bytes_;
  size_t at_;
};

constexpr size_t kHeader = 2 * sizeof(uint32_t);

uint32_t header_field(const char* block, size_t which) {
  uint32_t v = 0;
  std::memcpy(&v, block + which * sizeof(uint32_t), sizeof(v));
  return v;
}

}  // namespace

char* PackedProperties::make_block(std::string_view name, size_t records_size) {
  if (name.empty() && records_size == 0) {
    block_.reset();
    return nullptr;
  }
  if (name.size() > UINT32_MAX || records_size > UINT32_MAX) {
    throw std::length_error("packed properties: a control's properties are too long");
  }
  auto block = std::make_unique_for_overwrite<char[]>(kHeader + name.size() + records_size);
  put_fixed(block.get(), static_cast<uint32_t>(name.size()));
  put_fixed(block.get() + sizeof(uint32_t), static_cast<uint32_t>(records_size));
  char* records = std::copy(name.begin(), name.end(), block.get() + kHeader);
  block_ = std::move(block);
  return records;
}

std::string_view PackedProperties::name() const {
  if (!block_) {
    return {};
  }
  return {block_.get() + kHeader, header_field(block_.get(), 0)};
}

std::string_view PackedProperties::records() const {
  if (!block_) {
    return {};
  }
  return {block_.get() + kHeader + header_field(block_.get(), 0), header_field(block_.get(), 1)};
}

PackedProperties::PackedProperties(const PackedProperties& other) {
  *this = other;
}

PackedProperties& PackedProperties::operator=(const PackedProperties& other) {
  if (this != &other) {
    std::string_view records = other.records();
    char* at = make_block(other.name(), records.size());
    std::copy(records.begin(), records.end(), at);
  }
  return *this;
}

bool PackedProperties::operator==(const PackedProperties& other) const {
  return name() == other.name() && records() == other.records();
}

PackedProperties::PackedProperties(std::string_view name, const PropertyList& list) {
  size_t size = 0;
  for (const PropertySetting& s : list.settings()) {
    size += record_size(s.value);
  }
  char* at = make_block(name, size);
  for (const PropertySetting& s : list.settings()) {
    at = put_record(at, s.property, s.value);
  }
}

PropertyList PackedProperties::unpack() const {
  std::vector<PropertySetting> settings;
  for (Reader r(records(), 0); !r.done();) {
    Property p = r.property();
    settings.push_back({p, r.value()});
  }
  return PropertyList(std::move(settings));
}

std::optional<PackedProperties::Record> PackedProperties::locate(Property p) const {
  for (Reader r(records(), 0); !r.done();) {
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
  Reader r(records(), record->start);
  r.property();
  return r.value();
}

void PackedProperties::set(Property p, const PropertyValue& value) {
  size_t size = record_size(value);
  std::string_view now = records();
  Record old = locate(p).value_or(Record{now.size(), now.size()});
  if (old.end - old.start == size) {
    // The same size (so there is a block): written over in place.
    put_record(block_.get() + kHeader + name().size() + old.start, p, value);
    return;
  }
  // The copy is kept for as long as the document is open: the new block is made at its exact
  // size rather than grown in place, which would leave spare capacity. The views of the name
  // and the records stay valid while the old block is held here.
  std::string_view name = this->name();
  std::unique_ptr<char[]> previous = std::move(block_);
  char* at = make_block(name, now.size() - (old.end - old.start) + size);
  at = std::copy(now.begin(), now.begin() + static_cast<ptrdiff_t>(old.start), at);
  at = put_record(at, p, value);
  std::copy(now.begin() + static_cast<ptrdiff_t>(old.end), now.end(), at);
}

}  // namespace host::shared
