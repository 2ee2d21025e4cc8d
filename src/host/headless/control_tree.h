#pragma once
// The headless host's own copy of a document's control tree, kept up to date from the change
// stream alone. The dump is built from this copy, never from the document's internals.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/forms/change.h"
#include "platform/forms/property.h"

namespace host::headless {

struct ControlEntry {
  int id = 0;
  std::string name;
  std::optional<int> index;
  platform::forms::ControlClass cls = platform::forms::ControlClass::PictureBox;
  std::optional<int> container;  // the container's id; nullopt for the document
  nlohmann::json props = nlohmann::json::object();

  // "Label1(3)" for an array element, "HScroll1" for a single control.
  std::string display_name() const;
};

class ControlTree {
 public:
  // Applies one change: Create adds, Set updates a property, Reparent moves, Destroy removes.
  // Stacking, repaint and message-box changes leave the tree as it is.
  void apply(const platform::forms::Change& change);

  // The live controls in creation order.
  std::vector<const ControlEntry*> controls() const;
  const ControlEntry* find(int id) const;
  const ControlEntry* find(const std::string& display_name) const;

  // [{"name", "index", "class", "container", "props"}, ...] in creation order; container is
  // the container's display name or null for the document.
  nlohmann::json to_json() const;

 private:
  std::vector<int> creation_order_;
  std::unordered_map<int, ControlEntry> entries_;
};

}  // namespace host::headless
