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
    ZOrder,      // stacking changed: value = the ids of the container's children, back to front,
                 // or {"id", "position"}: that control moved to the front (0) or back (1)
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

// "create", "set", "reparent", "zorder", "destroy", "refresh", "message_box".
std::string_view kind_name(Change::Kind k);

// One change as the web host sends it to the browser; "op" is kind_name(kind):
//   create:      {"op","id","name","index" (number or null),"cls" (class_name),
//                 "container" (id or null = the document),"props" (properties())}
//                 the new control lies in front of its container's other children.
//   set:         {"op","id","prop","value"}
//   reparent:    {"op","id","container"}  (followed by a zorder moving it to the front)
//   zorder:      {"op","container","order": [ids, back to front]}  (the whole order), or
//                {"op","container","id","position"}  (id moved to the front 0 / the back 1)
//   destroy:     {"op","id"}
//   refresh:     {"op","id"}
//   message_box: {"op","text","title"}
// Geometry values are JSON numbers; a whole number is written without a fraction.
nlohmann::json to_json(const Change& c);

}  // namespace platform::forms
