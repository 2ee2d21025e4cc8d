#include "platform/forms/controls.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

Shape::Shape(std::string name) : Control(ControlClass::Shape, std::move(name)) {}

void Shape::set_border_style(int v) {
  require_range(v, 0, 6);
  if (v == border_style_) return;
  border_style_ = v;
  emit("BorderStyle", v);
}

void Shape::set_draw_mode(int v) {
  require_range(v, 1, 16);
  if (v == draw_mode_) return;
  draw_mode_ = v;
  emit("DrawMode", v);
}

void Shape::set_fill_style(int v) {
  require_range(v, 0, 7);
  if (v == fill_style_) return;
  fill_style_ = v;
  emit("FillStyle", v);
}

nlohmann::json Shape::properties() const {
  nlohmann::json p = Control::properties();
  p["BorderStyle"] = border_style_;
  p["DrawMode"] = draw_mode_;
  p["FillStyle"] = fill_style_;
  return p;
}

std::unique_ptr<Control> Shape::clone() const {
  auto c = std::make_unique<Shape>(name());
  copy_base_to(*c);
  c->border_style_ = border_style_;
  c->draw_mode_ = draw_mode_;
  c->fill_style_ = fill_style_;
  return c;
}

}  // namespace platform::forms
