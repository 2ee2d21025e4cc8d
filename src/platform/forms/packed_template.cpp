/*
 * Turns a control into a compact run of property records and back. Packing drops values equal to
 * the class's starting values, and unpacking builds a new control and restores the rest onto it.
 * This holds only while class_properties agrees with what the constructors set, because a dropped
 * value is never written back.
 */
#include "platform/forms/packed_template.h"

#include <bit>
#include <cstdint>
#include <variant>

#include "platform/forms/controls.h"
#include "platform/forms/property_records.h"

namespace platform::forms {

namespace {

bool set_by_load(Property p) {
  return p == Property::Visible || p == Property::Path || p == Property::Entries;
}

// Gives nullptr for a property the class does not list; pack_template then writes it regardless of
// its value.
const PropertyValue* starting_value(ControlClass cls, Property p) {
  for (const PropertySetting& s : class_properties(cls)) {
    if (s.property == p) {
      return &s.value;
    }
  }
  return nullptr;
}

// Equal values, a single-precision number bit for bit: -0 is kept apart from 0.
bool same(const PropertyValue& a, const PropertyValue& b) {
  // Only a value that is itself a float is compared by bits; widths inside grid columns go through
  // the ordinary ==, where -0 equals 0.
  if (const float* x = std::get_if<float>(&a)) {
    const float* y = std::get_if<float>(&b);
    return y != nullptr && std::bit_cast<uint32_t>(*x) == std::bit_cast<uint32_t>(*y);
  }
  return a == b;
}

std::unique_ptr<Control> new_control(ControlClass cls, std::string name) {
  using C = ControlClass;
  switch (cls) {
    case C::PictureBox:
      return std::make_unique<PictureBox>(std::move(name));
    case C::HScrollBar:
    case C::VScrollBar:
      // Both scroll bars share one type, so the class has to be passed on.
      return std::make_unique<ScrollBar>(cls, std::move(name));
    case C::CommandButton:
      return std::make_unique<CommandButton>(std::move(name));
    case C::TextBox:
      return std::make_unique<TextBox>(std::move(name));
    case C::Label:
      return std::make_unique<Label>(std::move(name));
    case C::CheckBox:
      return std::make_unique<CheckBox>(std::move(name));
    case C::ComboBox:
      return std::make_unique<ComboBox>(std::move(name));
    case C::ListBox:
      return std::make_unique<ListBox>(std::move(name));
    case C::OptionButton:
      return std::make_unique<OptionButton>(std::move(name));
    case C::DataGrid:
      return std::make_unique<DataGrid>(std::move(name));
    case C::Shape:
      return std::make_unique<Shape>(std::move(name));
    case C::Line:
      return std::make_unique<Line>(std::move(name), 0.0f, 0.0f, 0.0f, 0.0f);
    case C::DirListBox:
      return std::make_unique<DirListBox>(std::move(name));
    case C::TabControl:
      return std::make_unique<TabControl>(std::move(name));
  }
  return std::make_unique<PictureBox>(std::move(name));  // every class has its case
}

}  // namespace

// A control that differs only in the caption "OK" adds 5 bytes: property, type, size 2 and two
// letters. One with no differences adds none, and its empty packing unpacks to a plain new
// control.
void pack_template(const Control& c, std::string& out) {
  const PropertyList properties = c.properties();
  for (const PropertySetting& s : properties.settings()) {
    if (set_by_load(s.property)) {
      continue;
    }
    const PropertyValue* start = starting_value(c.cls(), s.property);
    if (start != nullptr && same(s.value, *start)) {
      continue;
    }
    append_record(out, s.property, s.value);
  }
}

std::unique_ptr<Control> unpack_template(ControlClass cls, std::string name,
                                         std::string_view packed) {
  std::unique_ptr<Control> c = new_control(cls, std::move(name));
  for (RecordReader reader(packed); !reader.done();) {
    // Read in its own statement because the order in which function arguments are evaluated is
    // unspecified, and the property must be read before its value.
    Property p = reader.property();
    c->restore(p, reader.value());
  }
  return c;
}

}  // namespace platform::forms
