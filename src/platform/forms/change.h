#pragma once
// The change stream: every change to the control tree, in order, as the host sees it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control_class.h"
#include "platform/forms/property.h"

namespace platform::forms {

struct Change {
  enum class Kind {
    Create,      // a control came to be: name, index, cls, container, props = all properties;
                 // it lies in front of its container's other children
    Set,         // one property changed: prop, value
    Reparent,    // container changed: container (id or nullopt for the document)
    ZOrder,      // stacking changed in container: order = the ids of its children, back to
                 // front (whole_order), or id moved to the front (position 0) or back (1)
    Destroy,     // the control was unloaded
    Refresh,     // a picture box was repainted now
    MessageBox,  // a modal box is shown: text, title
  };

  Kind kind = Kind::Set;
  int id = 0;  // the control's id: unique within one form, never reused
  std::string name;
  std::optional<int> index;
  ControlClass cls = ControlClass::PictureBox;
  std::optional<int> container;
  Property prop = Property::Left;
  PropertyValue value;
  PropertyList props;
  bool whole_order = false;
  std::vector<int> order;
  int position = 0;
  std::string text;
  std::string title;
};

// "create", "set", "reparent", "zorder", "destroy", "refresh", "message_box".
std::string_view kind_name(Change::Kind k);

}  // namespace platform::forms
