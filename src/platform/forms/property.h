#pragma once
// Typed property values: what a control reports in its changes and its creation. Each class has
// a fixed list of properties, in a fixed order, each with the value a new control starts with.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/forms/control_class.h"

namespace platform::forms {

struct GridColumn {
  std::string caption;
  float width = 0;    // any value, zero and negative included
  int alignment = 0;  // 0 left, 1 right, 2 centred
  bool operator==(const GridColumn&) const = default;
};

enum class Property : uint8_t {
  Left,
  Top,
  Width,
  Height,
  Visible,
  Tag,
  Caption,
  Text,
  Value,
  Max,
  SmallChange,
  LargeChange,
  Tabs,
  TabsPerRow,
  Tab,
  TabCaptions,
  Stored,
  Columns,
  BorderStyle,
  DrawMode,
  FillStyle,
  X1,
  Y1,
  X2,
  Y2,
  Path,
  Entries,
};

// "Left", "Top", ... as the dump and the browser client name them.
std::string_view property_name(Property p);

// A flag, a whole number, a single-precision number (geometry), a text, a list of texts (tab
// captions, directory entries) or a grid's columns.
using PropertyValue = std::variant<bool, int32_t, float, std::string, std::vector<std::string>,
                                   std::vector<GridColumn>>;

struct PropertySetting {
  Property property = Property::Left;
  PropertyValue value;
  bool operator==(const PropertySetting&) const = default;
};

// Every property of one control, in its class's order.
class PropertyList {
 public:
  PropertyList() = default;
  explicit PropertyList(std::vector<PropertySetting> settings) : settings_(std::move(settings)) {}

  const PropertyValue* find(Property p) const;
  // Replaces the value of a property the list holds, else adds it at the end.
  void set(Property p, PropertyValue value);

  const std::vector<PropertySetting>& settings() const { return settings_; }
  bool operator==(const PropertyList&) const = default;

 private:
  std::vector<PropertySetting> settings_;
};

// The class's properties in order, each with a new control's value.
std::span<const PropertySetting> class_properties(ControlClass cls);

// "Label1(3)" for an array element, "HScroll1" for a single control.
std::string display_name(std::string_view name, std::optional<int> index);

}  // namespace platform::forms
