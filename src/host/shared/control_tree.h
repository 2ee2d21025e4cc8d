#pragma once
// The host's own copy of a document's control tree, kept up to date from the change stream
// alone: typed properties and each container's stacking. The headless dump is built from this
// copy, never from the document's internals.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/shared/packed_properties.h"
#include "platform/forms/change.h"
#include "platform/forms/property.h"

namespace host::shared {

// A web host holds one for each control of each open document (with the few properties its event
// filter needs): kept small (one allocation, the name and properties packed together).
struct ControlEntry {
  int id = 0;
  platform::forms::ControlClass cls = platform::forms::ControlClass::PictureBox;
  std::optional<int> index;
  std::optional<int> container;  // the container's id; nullopt for the document
  PackedProperties props;        // the control's properties, packed with its name

  std::string_view name() const { return props.name(); }
  // "Label1(3)" for an array element, "HScroll1" for a single control.
  std::string display_name() const;
  bool visible() const;
  // The property's value when the control has it with this type, else nullopt.
  template <typename T>
  std::optional<T> get(platform::forms::Property p) const {
    std::optional<platform::forms::PropertyValue> value = props.find(p);
    if (const T* typed = value ? std::get_if<T>(&*value) : nullptr) {
      return std::move(*typed);
    }
    return std::nullopt;
  }
};

class ControlTree {
 public:
  // Applies one change: Create adds, Set updates a property, Reparent moves, Destroy removes,
  // ZOrder restacks. Repaint and message-box changes leave the tree as it is.
  void apply(const platform::forms::Change& change);

  // The live controls in creation order. What this and find() give is valid until the next
  // apply().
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
  void add_creates(int container, std::vector<platform::forms::Change>& out) const;

  // A control with its place in its container's stacking: the stacking of each container is
  // a list linked through the controls themselves (ids, 0 at either end), so that a move to
  // the front or back and an unload cost the same whatever the number of siblings.
  struct Node {
    ControlEntry entry;
    bool stacked = false;
    bool unloaded = false;  // kept in place until the nodes are compacted
    int stacked_in = 0;     // the container (0: document) whose list holds it, when stacked
    int behind = 0;         // the sibling just behind it, 0 at the back
    int in_front = 0;       // the sibling just in front of it, 0 at the front
  };
  struct Stack {
    int back = 0;
    int front = 0;
  };

  void link_front(Node& node, int container);
  void link_back(Node& node, int container);
  void unlink(Node& node);
  // Leaves every child of the container unstacked (the container goes away).
  void unstack_all(int container);
  template <typename Visit>
  void for_each_stacked(int container, Visit visit) const;

  // The live control of this id, else nullptr.
  Node* node(int id);
  const Node* node(int id) const;
  // The live control a stacking list names (it holds no other).
  Node& at(int id);
  const Node& at(int id) const;
  void add(Node node);
  void unload(Node& node);

  // The controls in creation order, one after the other (a web host keeps one tree for each
  // open document: no allocation per control). A document numbers its controls as it makes
  // them, so the ids rise along the list and a control is found by halving; a change stream
  // that ever brings a lower id than the last (or an id again) is searched from end to end.
  // An unloaded control keeps its place, marked, until they are half of the list.
  std::vector<Node> nodes_;
  size_t unloaded_ = 0;
  bool ids_rise_ = true;
  std::unordered_map<int, Stack> stacking_;  // container (0: document) -> its list's ends
};

}  // namespace host::shared
