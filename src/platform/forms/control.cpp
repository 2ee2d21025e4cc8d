#include "platform/forms/control.h"

#include "platform/forms/form.h"
#include "platform/forms/number_json.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

Control::Control(ControlClass cls, std::string name) : cls_(cls), name_(std::move(name)) {}

std::string Control::display_name() const {
  return forms::display_name(name_, index_);
}

namespace {

// Sets one geometry value and reports it; a line keeps its geometry in its end points.
template <typename Emit>
void set_geometry(ControlClass cls, float& field, float v, const char* prop, Emit emit) {
  if (cls == ControlClass::Line) raise_not_supported();
  require_finite(v);
  if (v == field) return;
  field = v;
  emit(prop, number_json(v));
}

}  // namespace

void Control::set_left(float v) {
  set_geometry(cls_, left_, v, "Left", [this](auto p, auto j) { emit(p, std::move(j)); });
}

void Control::set_top(float v) {
  set_geometry(cls_, top_, v, "Top", [this](auto p, auto j) { emit(p, std::move(j)); });
}

void Control::set_width(float v) {
  if (v < 0) runtime::raise_invalid_property_value();
  set_geometry(cls_, width_, v, "Width", [this](auto p, auto j) { emit(p, std::move(j)); });
}

void Control::set_height(float v) {
  if (v < 0) runtime::raise_invalid_property_value();
  set_geometry(cls_, height_, v, "Height", [this](auto p, auto j) { emit(p, std::move(j)); });
}

void Control::set_visible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  emit("Visible", v);
}

void Control::set_tag(std::string v) {
  if (v == tag_) return;
  tag_ = std::move(v);
  emit("Tag", tag_);
}

const std::string& Control::caption() const {
  refuse_property();
}
void Control::set_caption(std::string) {
  refuse_property();
}
const std::string& Control::text() const {
  refuse_property();
}
void Control::set_text(std::string) {
  refuse_property();
}

void Control::set_container(PictureBox* box) {
  if (form_ == nullptr) {
    container_ = box;
    return;
  }
  form_->move_to(*this, box);
}

void Control::zorder(int position) {
  if (position != 0 && position != 1) raise_invalid_procedure_call();
  if (form_ != nullptr) form_->restack(*this, position);
}

nlohmann::json Control::properties() const {
  nlohmann::json p = nlohmann::json::object();
  p["Left"] = number_json(left_);
  p["Top"] = number_json(top_);
  p["Width"] = number_json(width_);
  p["Height"] = number_json(height_);
  p["Visible"] = visible_;
  p["Tag"] = tag_;
  return p;
}

void Control::emit(const char* prop, nlohmann::json value) const {
  if (form_ == nullptr) return;
  Change c;
  c.kind = Change::Kind::Set;
  c.id = id_;
  c.name = name_;
  c.index = index_;
  c.cls = cls_;
  if (container_ != nullptr) c.container = container_->id();
  c.prop = prop;
  c.value = std::move(value);
  form_->emit(c);
}

void Control::copy_base_to(Control& other) const {
  other.left_ = left_;
  other.top_ = top_;
  other.width_ = width_;
  other.height_ = height_;
  other.visible_ = visible_;
  other.tag_ = tag_;
}

void Control::refuse_property() {
  raise_not_supported();
}

}  // namespace platform::forms
