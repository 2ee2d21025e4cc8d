/*
 * Stores a name and a list of properties in one exactly sized block, and reads them back by
 * walking the records from the front. Building, copying and resizing go through make_block(),
 * which lays down the header and name and hands back the spot where the caller writes the records.
 * Lookups share locate(), which gives a record's byte range. Views from name() and records() point
 * into the block and die with it.
 */
#include "host/shared/packed_properties.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/forms/property_records.h"

namespace host::shared {

namespace {

using platform::forms::Property;
using platform::forms::PropertyList;
using platform::forms::PropertySetting;
using platform::forms::PropertyValue;

// The records are the forms library's property records; the bytes never come from outside the
// process.
using platform::forms::put_record;
using platform::forms::record_size;
using Reader = platform::forms::RecordReader;

constexpr size_t kHeader = 2 * sizeof(uint32_t);

uint32_t header_field(const char* block, size_t which) {
  uint32_t v = 0;
  // Copied out bytewise, as the block is an array of char and not of uint32_t.
  std::memcpy(&v, block + which * sizeof(uint32_t), sizeof(v));
  return v;
}

}  // namespace

// The record bytes are left uninitialized, so the caller must write exactly records_size of them.
// A name of 2 bytes and 10 bytes of records make a block of 20, with the records from offset 10.
char* PackedProperties::make_block(std::string_view name, size_t records_size) {
  if (name.empty() && records_size == 0) {
    block_.reset();
    return nullptr;
  }
  if (name.size() > UINT32_MAX || records_size > UINT32_MAX) {
    throw std::length_error("packed properties: a control's properties are too long");
  }
  auto block = std::make_unique_for_overwrite<char[]>(kHeader + name.size() + records_size);
  auto name_size = static_cast<uint32_t>(name.size());
  auto records_bytes = static_cast<uint32_t>(records_size);
  std::memcpy(block.get(), &name_size, sizeof(name_size));
  std::memcpy(block.get() + sizeof(uint32_t), &records_bytes, sizeof(records_bytes));
  char* records = std::copy(name.begin(), name.end(), block.get() + kHeader);
  // The old block is freed here, after the name has been copied, so the name may be a view into
  // it.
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
  // Assigning to itself would free the records before they are copied.
  if (this != &other) {
    std::string_view records = other.records();
    char* at = make_block(other.name(), records.size());
    std::copy(records.begin(), records.end(), at);
  }
  return *this;
}

bool PackedProperties::operator==(const PackedProperties& other) const {
  // Records are compared as bytes, so the same settings in another order are not equal.
  return name() == other.name() && records() == other.records();
}

PackedProperties::PackedProperties(std::string_view name, const PropertyList& list) {
  // The sizes are summed first so that one allocation fits; record_size() and put_record() must
  // agree on every value.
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
    // The reader only moves forward: the property has to be read before its value.
    Property p = r.property();
    settings.push_back({p, r.value()});
  }
  return PropertyList(std::move(settings));
}

std::optional<PackedProperties::Record> PackedProperties::locate(Property p) const {
  for (Reader r(records(), 0); !r.done();) {
    // Taken before the property number is read, so the range covers the whole record and can be
    // replaced as one piece.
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
  // Read only to step over the number; the value follows it.
  r.property();
  return r.value();
}

void PackedProperties::set(Property p, const PropertyValue& value) {
  size_t size = record_size(value);
  std::string_view now = records();
  // A property not held yet gets an empty range at the end, so the code below appends it.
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
  // With 30 bytes of records and an old one at 12 to 20, a new record of 14 bytes needs 30 - 8 +
  // 14 = 36: bytes 0 to 12, the new record, then bytes 20 to 30. For a new property the range is
  // 30 to 30, which gives 44.
  char* at = make_block(name, now.size() - (old.end - old.start) + size);
  at = std::copy(now.begin(), now.begin() + static_cast<ptrdiff_t>(old.start), at);
  at = put_record(at, p, value);
  std::copy(now.begin() + static_cast<ptrdiff_t>(old.end), now.end(), at);
}

}  // namespace host::shared
