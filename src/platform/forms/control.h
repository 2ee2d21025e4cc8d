#pragma once
// The base of every control: identity, geometry in twips, visibility, tag, container and
// stacking. Every change is reported to the form's change stream; setting a property to the
// value it already has changes nothing and reports nothing (no Set change, no event).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/control_class.h"
#include "platform/forms/property.h"

namespace platform::forms {

class Control;
class Form;
class PictureBox;

std::unique_ptr<Control> unpack_template(ControlClass cls, std::string name,
                                         std::string_view packed);

class Control {
 public:
  Control(ControlClass cls, std::string name);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlClass cls() const { return cls_; }
  int id() const { return id_; }
  const std::string& name() const { return name_; }
  std::optional<int16_t> index() const { return index_; }
  // "Label1(3)" for an array element, "HScroll1" for a single control.
  std::string display_name() const;

  float left() const { return left_; }
  float top() const { return top_; }
  float width() const { return width_; }
  float height() const { return height_; }
  void set_left(float v);
  void set_top(float v);
  // A negative width or height is refused ("Invalid property value"); zero is accepted.
  // NaN and infinities are refused everywhere. A line has no Left/Top/Width/Height (438).
  void set_width(float v);
  void set_height(float v);

  bool visible() const { return visible_; }
  void set_visible(bool v);

  const std::string& tag() const { return tag_; }
  void set_tag(std::string v);

  // Caption and Text: refused (438) by classes that do not have them.
  virtual const std::string& caption() const;
  virtual void set_caption(std::string v);
  virtual const std::string& text() const;
  virtual void set_text(std::string v);

  // nullptr is the document itself. Re-parenting puts the control in front of its new
  // siblings; a box of another form, the control itself or a box inside it is refused (380).
  PictureBox* container() const { return container_; }
  void set_container(PictureBox* box);

  // 0 brings the control in front of its siblings, 1 sends it behind them; any other
  // position is refused (5).
  void zorder(int position = 0);

  // Every property in the class's order (class_properties), as the Create change carries them.
  virtual PropertyList properties() const;

  Form* form() const { return form_; }

 protected:
  // Reports a property change to the form's change stream.
  void emit(Property prop, PropertyValue value) const;
  // The properties every control with a position has, then its own, then Tag.
  PropertyList box_properties(std::initializer_list<PropertySetting> own) const;
  // Sets one of its properties on a new control, not yet in a form, from an array's packed
  // template: nothing is reported or checked, the value was one a control held. A class sets
  // its own properties and passes the others on to the class it extends.
  virtual void restore(Property p, PropertyValue v);
  // A loaded element answers its events with its template's handlers (the array's handler).
  virtual void copy_handlers_from(const Control&) {}
  [[noreturn]] static void refuse_property();

 private:
  friend class Form;
  friend std::unique_ptr<Control> unpack_template(ControlClass, std::string, std::string_view);
  ControlClass cls_;
  std::string name_;
  std::optional<int16_t> index_;
  int id_ = 0;
  Form* form_ = nullptr;
  PictureBox* container_ = nullptr;
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = false;
  std::string tag_;
};

}  // namespace platform::forms
