/*
 * Defines the names, order and starting values of control properties. class_properties serves a
 * table per control class, built once from properties_of, and PropertyList finds and replaces
 * values by a linear search that keeps their order.
 */
#include "platform/forms/property.h"

#include <array>

namespace platform::forms {

// The enum value is the index into kNames, so a new Property needs its name at the same position
// and a larger array. A value past the end throws std::out_of_range.
std::string_view property_name(Property p) {
  static constexpr std::array<std::string_view, 27> kNames{
      "Left", "Top",         "Width",  "Height",      "Visible",     "Tag",      "Caption",
      "Text", "Value",       "Max",    "SmallChange", "LargeChange", "Tabs",     "TabsPerRow",
      "Tab",  "TabCaptions", "Stored", "Columns",     "BorderStyle", "DrawMode", "FillStyle",
      "X1",   "Y1",          "X2",     "Y2",          "Path",        "Entries"};
  return kNames.at(static_cast<size_t>(p));
}

// The pointer leads into the list; a later set that appends may move the storage and leave it
// dangling.
const PropertyValue* PropertyList::find(Property p) const {
  for (const PropertySetting& s : settings_) {
    if (s.property == p) {
      return &s.value;
    }
  }
  return nullptr;
}

// Replacing in place keeps the order, which matters because comparing two lists compares their
// settings in sequence.
void PropertyList::set(Property p, PropertyValue value) {
  for (PropertySetting& s : settings_) {
    if (s.property == p) {
      s.value = std::move(value);
      return;
    }
  }
  settings_.push_back({p, std::move(value)});
}

namespace {

using P = Property;

// Puts a class's own properties between the shared ones: a Label gets Left, Top, Width, Height,
// Visible, Caption, Tag.
std::vector<PropertySetting> with_box(std::vector<PropertySetting> own) {
  std::vector<PropertySetting> all{
      {P::Left, 0.0f}, {P::Top, 0.0f}, {P::Width, 0.0f}, {P::Height, 0.0f}, {P::Visible, false}};
  all.insert(all.end(), own.begin(), own.end());
  all.push_back({P::Tag, std::string()});
  return all;
}

// The C++ type of a starting value selects the variant's alternative, so it matters as much as the
// value: Value is an int32_t 0 for a check box but a bool false for an option button.
std::vector<PropertySetting> properties_of(ControlClass cls) {
  using C = ControlClass;
  switch (cls) {
    case C::PictureBox:
      return with_box({});
    case C::HScrollBar:
    case C::VScrollBar:
      return with_box({{P::Value, int32_t{0}},
                       {P::Max, int32_t{32767}},
                       {P::SmallChange, int32_t{1}},
                       {P::LargeChange, int32_t{1}}});
    case C::CommandButton:
    case C::Label:
      return with_box({{P::Caption, std::string()}});
    case C::CheckBox:
      return with_box({{P::Caption, std::string()}, {P::Value, int32_t{0}}});
    case C::OptionButton:
      return with_box({{P::Caption, std::string()}, {P::Value, false}});
    case C::TextBox:
    case C::ComboBox:
    case C::ListBox:
      return with_box({{P::Text, std::string()}});
    case C::DataGrid:
      return with_box({{P::Columns, std::vector<GridColumn>{}}});
    case C::Shape:
      return with_box(
          {{P::BorderStyle, int32_t{1}}, {P::DrawMode, int32_t{13}}, {P::FillStyle, int32_t{1}}});
    // A line has end points instead of a box, so it bypasses with_box.
    case C::Line:
      return {{P::Visible, false}, {P::X1, 0.0f}, {P::Y1, 0.0f},
              {P::X2, 0.0f},       {P::Y2, 0.0f}, {P::Tag, std::string()}};
    case C::DirListBox:
      return with_box({{P::Path, std::string()}, {P::Entries, std::vector<std::string>{}}});
    case C::TabControl:
      return with_box({{P::Tabs, int32_t{3}},
                       {P::TabsPerRow, int32_t{3}},
                       {P::Tab, int32_t{0}},
                       {P::TabCaptions, std::vector<std::string>{"Tab 0", "Tab 1", "Tab 2"}},
                       {P::Stored, int32_t{0}}});
  }
  return with_box({});
}

}  // namespace

// The tables are built on the first call and live until the program ends, so the returned span
// stays valid. The 15 tables cover class numbers 0 to 14; a new class needs a larger array, or
// at() throws.
std::span<const PropertySetting> class_properties(ControlClass cls) {
  static const auto kTables = [] {
    std::array<std::vector<PropertySetting>, 15> tables;
    for (size_t i = 0; i < tables.size(); ++i) {
      tables[i] = properties_of(ControlClass(i));
    }
    return tables;
  }();
  return kTables.at(static_cast<size_t>(cls));
}

std::string display_name(std::string_view name, std::optional<int> index) {
  std::string out(name);
  // Tests whether an index is present, not its value, so index 0 still gives "Label1(0)".
  if (index) {
    out += '(';
    out += std::to_string(*index);
    out += ')';
  }
  return out;
}

}  // namespace platform::forms
