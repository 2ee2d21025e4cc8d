#pragma once
// A control's name and properties packed into one block of bytes, for the copies of a control
// tree a host keeps for as long as a document is open: a list of typed values costs some fifty
// bytes a property and an allocation for every longer text, the packed form a few bytes a
// property; the object itself is one pointer, and the block its only allocation.
//
// The block holds the name's length and the records' length (four bytes each), the name, then
// the records. Each property is one record: its number, the index of its type in PropertyValue,
// then the value (a flag as one byte, numbers as four, texts as a length and their bytes, lists
// as a count and their items). The records keep the list's order.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/property.h"

namespace host::shared {

class PackedProperties {
 public:
  PackedProperties() = default;
  explicit PackedProperties(const platform::forms::PropertyList& list)
      : PackedProperties({}, list) {}
  PackedProperties(std::string_view name, const platform::forms::PropertyList& list);
  PackedProperties(const PackedProperties& other);
  PackedProperties& operator=(const PackedProperties& other);
  PackedProperties(PackedProperties&&) noexcept = default;
  PackedProperties& operator=(PackedProperties&&) noexcept = default;
  ~PackedProperties() = default;

  // The name it was packed with (empty when none).
  std::string_view name() const;

  // The list as it was packed, with every set() since applied.
  platform::forms::PropertyList unpack() const;
  std::optional<platform::forms::PropertyValue> find(platform::forms::Property p) const;
  // Replaces the value of a property the list holds, else adds it at the end (as
  // PropertyList::set does).
  void set(platform::forms::Property p, const platform::forms::PropertyValue& value);

  bool operator==(const PackedProperties& other) const;

 private:
  struct Record {
    size_t start = 0;
    size_t end = 0;
  };
  std::optional<Record> locate(platform::forms::Property p) const;
  // The records, after the name.
  std::string_view records() const;
  // Makes a block for name and records of records_size bytes; returns where the records go.
  char* make_block(std::string_view name, size_t records_size);

  std::unique_ptr<char[]> block_;  // nullptr: no name and no properties
};

}  // namespace host::shared
