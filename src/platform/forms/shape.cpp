#include "platform/forms/controls.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

Shape::Shape(std::string name) : Control(ControlClass::Shape, std::move(name)) {}

void Shape::set_border_style(int v) {
  require_range(v, 0, 6);
  if (v == border_style_) {
    return;
  }
  border_style_ = v;
  emit(Property::BorderStyle, v);
}

void Shape::set_draw_mode(int v) {
  // This range starts at 1, unlike the other two, so 0 is refused here.
  require_range(v, 1, 16);
  if (v == draw_mode_) {
    return;
  }
  draw_mode_ = v;
  emit(Property::DrawMode, v);
}

void Shape::set_fill_style(int v) {
  require_range(v, 0, 7);
  if (v == fill_style_) {
    return;
  }
  fill_style_ = v;
  emit(Property::FillStyle, v);
}

PropertyList Shape::properties() const {
  return box_properties({{Property::BorderStyle, int32_t{border_style_}},
                         {Property::DrawMode, int32_t{draw_mode_}},
                         {Property::FillStyle, int32_t{fill_style_}}});
}

void Shape::restore(Property p, PropertyValue v) {
  switch (p) {
    case Property::BorderStyle:
      border_style_ = std::get<int32_t>(v);
      return;
    case Property::DrawMode:
      draw_mode_ = std::get<int32_t>(v);
      return;
    case Property::FillStyle:
      fill_style_ = std::get<int32_t>(v);
      return;
    default:
      Control::restore(p, std::move(v));
  }
}

}  // namespace platform::forms
