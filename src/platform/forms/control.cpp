#include "platform/forms/control.h"

#include "platform/forms/form.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

Control::Control(ControlClass cls, std::string name) : cls_(cls), name_(std::move(name)) {}

std::string Control::display_name() const {
  // The qualifier is needed: the member of the same name would otherwise hide the namespace
  // function.
  return forms::display_name(name_, index_);
}

namespace {

// Sets one geometry value and reports it; a line keeps its geometry in its end points.
template <typename Emit>
void set_geometry(ControlClass cls, float& field, float v, Property prop, Emit emit) {
  if (cls == ControlClass::Line) {
    raise_not_supported();
  }
  // Must come before the comparison: NaN equals nothing, so it would otherwise be stored and
  // reported.
  require_finite(v);
  if (v == field) {
    return;
  }
  field = v;
  emit(prop, v);
}

}  // namespace

void Control::set_left(float v) {
  // emit is a protected member, so the free helper reaches it through this lambda.
  set_geometry(cls_, left_, v, Property::Left, [this](Property p, float v) { emit(p, v); });
}

void Control::set_top(float v) {
  set_geometry(cls_, top_, v, Property::Top, [this](Property p, float v) { emit(p, v); });
}

void Control::set_width(float v) {
  // NaN compares false here and is refused later by require_finite; -0.0 and 0 pass.
  if (v < 0) {
    runtime::raise_invalid_property_value();
  }
  set_geometry(cls_, width_, v, Property::Width, [this](Property p, float v) { emit(p, v); });
}

void Control::set_height(float v) {
  if (v < 0) {
    runtime::raise_invalid_property_value();
  }
  set_geometry(cls_, height_, v, Property::Height, [this](Property p, float v) { emit(p, v); });
}

void Control::set_visible(bool v) {
  if (v == visible_) {
    return;
  }
  visible_ = v;
  emit(Property::Visible, v);
}

void Control::set_tag(std::string v) {
  if (v == tag_) {
    return;
  }
  tag_ = std::move(v);
  emit(Property::Tag, tag_);
}

const std::string& Control::caption() const {
  // No return is needed, as refuse_property is declared noreturn.
  refuse_property();
}
// By value like the overriders, which keep the value; this one only refuses it.
void Control::set_caption(std::string) {  // NOLINT(performance-unnecessary-value-param)
  refuse_property();
}
const std::string& Control::text() const {
  refuse_property();
}
void Control::set_text(std::string) {  // NOLINT(performance-unnecessary-value-param)
  refuse_property();
}

void Control::set_container(PictureBox* box) {
  // Outside a form there are no siblings to reorder and nothing to report, so the pointer is just
  // recorded.
  if (form_ == nullptr) {
    container_ = box;
    return;
  }
  form_->move_to(*this, box);
}

void Control::zorder(int position) {
  if (position != 0 && position != 1) {
    raise_invalid_procedure_call();
  }
  // Without a form a valid position has no effect, though a bad one has already been refused.
  if (form_ != nullptr) {
    form_->restack(*this, position);
  }
}

PropertyList Control::properties() const {
  return box_properties({});
}

PropertyList Control::box_properties(std::initializer_list<PropertySetting> own) const {
  // Filled in place: copying braced settings into the vector trips a false uninitialised-use
  // warning of the compiler on the variant inside. The class's own settings come as a list, not
  // a vector of their own: one allocation less for every control made.
  std::vector<PropertySetting> all(own.size() + 6);
  auto put = [&all](size_t at, Property p, PropertyValue v) {
    all[at].property = p;
    all[at].value = std::move(v);
  };
  put(0, Property::Left, left_);
  put(1, Property::Top, top_);
  put(2, Property::Width, width_);
  put(3, Property::Height, height_);
  put(4, Property::Visible, visible_);
  size_t at = 5;
  for (const PropertySetting& setting : own) {
    all[at++] = setting;
  }
  put(all.size() - 1, Property::Tag, tag_);
  return PropertyList(std::move(all));
}

void Control::emit(Property prop, PropertyValue value) const {
  // Changes made before the control joins a form are dropped here, not queued.
  if (form_ == nullptr) {
    return;
  }
  Change c;
  c.kind = Change::Kind::Set;
  c.id = id_;
  c.name = name_;
  c.index = index_;
  c.cls = cls_;
  // An unset container in the change stands for the document itself.
  if (container_ != nullptr) {
    c.container = container_->id();
  }
  c.prop = prop;
  c.value = std::move(value);
  form_->emit(c);
}

void Control::restore(Property p, PropertyValue v) {
  switch (p) {
    case Property::Left:
      left_ = std::get<float>(v);
      break;
    case Property::Top:
      top_ = std::get<float>(v);
      break;
    case Property::Width:
      width_ = std::get<float>(v);
      break;
    case Property::Height:
      height_ = std::get<float>(v);
      break;
    case Property::Visible:
      visible_ = std::get<bool>(v);
      break;
    case Property::Tag:
      tag_ = std::move(std::get<std::string>(v));
      break;
    default:
      break;
  }
}

void Control::refuse_property() {
  raise_not_supported();
}

}  // namespace platform::forms
