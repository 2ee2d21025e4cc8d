#pragma once
// A control's properties packed into one run of bytes, for the copies of a control tree a host
// keeps for as long as a document is open: a list of typed values costs some fifty bytes a
// property and an allocation for every longer text, the packed form a few bytes a property.
//
// Each property is one record: its number, the index of its type in PropertyValue, then the
// value (a flag as one byte, numbers as four, texts as a length and their bytes, lists as a
// count and their items). The records keep the list's order.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/forms/property.h"

namespace host::shared {

class PackedProperties {
 public:
  PackedProperties() = default;
  explicit PackedProperties(const platform::forms::PropertyList& list);

  // The list as it was packed, with every set() since applied.
  platform::forms::PropertyList unpack() const;
  std::optional<platform::forms::PropertyValue> find(platform::forms::Property p) const;
  // Replaces the value of a property the list holds, else adds it at the end (as
  // PropertyList::set does).
  void set(platform::forms::Property p, const platform::forms::PropertyValue& value);

  bool operator==(const PackedProperties&) const = default;

 private:
  struct Record {
    size_t start = 0;
    size_t end = 0;
  };
  std::optional<Record> locate(platform::forms::Property p) const;

  std::string bytes_;
};

}  // namespace host::shared
