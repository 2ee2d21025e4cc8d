#include "host/shared/packed_properties.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using host::shared::PackedProperties;
using platform::forms::GridColumn;
using platform::forms::Property;
using platform::forms::PropertyList;
using platform::forms::PropertyValue;

// Every kind of value, with the edges a packing gets wrong: an empty and a long text (a length
// over one byte of its own), negative and extreme numbers, NaN-free floats with a fraction,
// empty lists and lists of empty texts.
PropertyList every_kind() {
  return PropertyList({
      {Property::Visible, true},
      {Property::Tag, std::string()},
      {Property::Left, -0.5f},
      {Property::Width, std::numeric_limits<float>::max()},
      {Property::Value, std::numeric_limits<int32_t>::min()},
      {Property::Max, int32_t{32767}},
      {Property::Caption, std::string(300, 'x') + std::string("\xc3\xa9\0tail", 7)},
      {Property::TabCaptions, std::vector<std::string>{"Tab 0", "", std::string(200, 'y')}},
      {Property::Entries, std::vector<std::string>{}},
      {Property::Columns, std::vector<GridColumn>{{"No.", 1200.5f, 1}, {"", -3.0f, 2}}},
      {Property::Text, std::string("a\nb")},
  });
}

TEST(PackedPropertiesTest, GivesBackEveryValueInItsOrder) {
  PropertyList list = every_kind();
  PackedProperties packed(list);
  EXPECT_EQ(packed.unpack(), list);
  for (const platform::forms::PropertySetting& s : list.settings()) {
    EXPECT_EQ(packed.find(s.property), std::optional<PropertyValue>(s.value))
        << platform::forms::property_name(s.property);
  }
  EXPECT_EQ(packed.find(Property::Path), std::nullopt);
  EXPECT_EQ(packed.name(), "");
  EXPECT_EQ(PackedProperties().unpack(), PropertyList());

  PackedProperties named("Label1", list);
  EXPECT_EQ(named.name(), "Label1");
  EXPECT_EQ(named.unpack(), list);
  EXPECT_NE(named, packed);
}

TEST(PackedPropertiesTest, SetsAsAListDoes) {
  // Each setting replaces a value in place (another size, another type) or adds one at the end;
  // the packed copy follows a list given the same settings.
  const std::vector<std::pair<Property, PropertyValue>> settings = {
      {Property::Caption, std::string("short")},
      {Property::Visible, false},
      {Property::Left, int32_t{7}},
      {Property::TabCaptions, std::vector<std::string>{}},
      {Property::Path, std::string(1000, 'p')},
      {Property::Columns, std::vector<GridColumn>{{"Only", 1.0f, 0}}},
      {Property::Text, std::string()},
      {Property::Path, std::string("/")},
  };
  // With and without a name (one too long to be kept inline), from a full and an empty list;
  // a copy taken first is a copy of its own and does not follow.
  const std::vector<std::pair<std::string, PropertyList>> starts = {
      {"", every_kind()},
      {"Text1", every_kind()},
      {std::string(300, 'n'), PropertyList()},
      {"", PropertyList()},
  };
  for (const auto& [name, start] : starts) {
    PropertyList list = start;
    PackedProperties packed(name, list);
    PackedProperties copy = packed;
    for (const auto& [property, value] : settings) {
      list.set(property, value);
      packed.set(property, value);
      ASSERT_EQ(packed.unpack(), list) << name << " " << platform::forms::property_name(property);
      ASSERT_EQ(packed.name(), name);
    }
    EXPECT_EQ(copy.unpack(), start) << name;
    EXPECT_EQ(copy.name(), name);
    copy = packed;
    EXPECT_EQ(copy, packed) << name;
  }
}

}  // namespace
