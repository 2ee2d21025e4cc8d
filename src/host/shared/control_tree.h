#pragma once
// The host's own copy of a document's control tree, kept up to date from the change stream
// alone: typed properties and each container's stacking. The headless dump is built from this
// copy, never from the document's internals; the web host judges events by it and can give a
// page that comes back the whole current tree.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/forms/change.h"
#include "platform/forms/property.h"

namespace host::shared {

struct ControlEntry {
  int id = 0;
  std::string name;
  std::optional<int> index;
  platform::forms::ControlClass cls = platform::forms::ControlClass::PictureBox;
  std::optional<int> container;  // the container's id; nullopt for the document
  platform::forms::PropertyList props;

  // "Label1(3)" for an array element, "HScroll1" for a single control.
  std::string display_name() const;
  bool visible() const;
  // The property's value when the control has it with this type, else nullptr.
  template <typename T>
  const T* get(platform::forms::Property p) const {
    const platform::forms::PropertyValue* value = props.find(p);
    return value != nullptr ? std::get_if<T>(value) : nullptr;
  }
};

class ControlTree {
 public:
  // Applies one change: Create adds, Set updates a property, Reparent moves, Destroy removes,
  // ZOrder restacks. Repaint and message-box changes leave the tree as it is.
  void apply(const platform::forms::Change& change);

  // The live controls in creation order.
  std::vector<const ControlEntry*> controls() const;
  const ControlEntry* find(int id) const;
  const ControlEntry* find(const std::string& display_name) const;
  // The ids of a container's children (nullopt: the document's), back to front.
  std::vector<int> stacking_of(std::optional<int> container) const;

  // The whole current tree as the changes that make it: every control's Create with its
  // current properties, each container before what it holds and siblings from back to front,
  // so that drawing them in order gives the same stacking.
  std::vector<platform::forms::Change> as_creates() const;

  // [{"name", "index", "class", "container", "props"}, ...] in creation order; container is
  // the container's display name or null for the document.
  nlohmann::json to_json() const;

 private:
  void unstack(int id, std::optional<int> container);
  void add_creates(int container, std::vector<platform::forms::Change>& out) const;

  std::vector<int> creation_order_;
  std::unordered_map<int, ControlEntry> entries_;
  std::unordered_map<int, std::vector<int>> stacking_;  // container (0: document) -> back to front
};

}  // namespace host::shared
