/*
 * Holds a line as two end points instead of a box. The setters go through set_point and emit a
 * change only when the coordinate really differs, while restore writes the fields directly and
 * reports nothing.
 */
#include "platform/forms/controls.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

Line::Line(std::string name, float x1, float y1, float x2, float y2)
    : Control(ControlClass::Line, std::move(name)), x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

namespace {
// Sets one end-point coordinate; returns whether it changed.
bool set_point(float& field, float v) {
  // Checked before the comparison: a NaN is unequal even to itself and would count as a change
  // each time.
  require_finite(v);
  // Since -0 equals 0 here, setting -0 on a field holding 0 keeps the 0 and emits nothing.
  if (v == field) {
    return false;
  }
  field = v;
  return true;
}
}  // namespace

void Line::set_x1(float v) {
  if (set_point(x1_, v)) {
    emit(Property::X1, v);
  }
}
void Line::set_y1(float v) {
  if (set_point(y1_, v)) {
    emit(Property::Y1, v);
  }
}
void Line::set_x2(float v) {
  if (set_point(x2_, v)) {
    emit(Property::X2, v);
  }
}
void Line::set_y2(float v) {
  if (set_point(y2_, v)) {
    emit(Property::Y2, v);
  }
}

PropertyList Line::properties() const {
  return PropertyList({{Property::Visible, visible()},
                       {Property::X1, x1_},
                       {Property::Y1, y1_},
                       {Property::X2, x2_},
                       {Property::Y2, y2_},
                       {Property::Tag, tag()}});
}

// Expects a float for the four coordinates; std::get throws on another type. Other properties go
// to the base class.
void Line::restore(Property p, PropertyValue v) {
  switch (p) {
    case Property::X1:
      x1_ = std::get<float>(v);
      return;
    case Property::Y1:
      y1_ = std::get<float>(v);
      return;
    case Property::X2:
      x2_ = std::get<float>(v);
      return;
    case Property::Y2:
      y2_ = std::get<float>(v);
      return;
    default:
      Control::restore(p, std::move(v));
  }
}

}  // namespace platform::forms
