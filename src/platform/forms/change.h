#pragma once
// The change stream: every change to the control tree, in order, as the host sees it.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/forms/control_class.h"

namespace platform::forms {

struct Change {
  enum class Kind {
    Create,      // a control came to be: name, index, cls, container, value = all properties
    Set,         // one property changed: prop, value
    Reparent,    // container changed: container (id or nullopt for the document)
    ZOrder,      // stacking changed: value = the ids of the container's children, back to front
    Destroy,     // the control was unloaded
    Refresh,     // a picture box was repainted now
    MessageBox,  // a modal box is shown: value = {"text": ..., "title": ...}
  };

  Kind kind = Kind::Set;
  int id = 0;  // the control's id: unique within one form, never reused
  std::string name;
  std::optional<int> index;
  ControlClass cls = ControlClass::PictureBox;
  std::optional<int> container;
  std::string prop;
  nlohmann::json value;
};

std::string_view kind_name(Change::Kind k);
nlohmann::json to_json(const Change& c);

}  // namespace platform::forms
