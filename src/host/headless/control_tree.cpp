/*
 * Rebuilds the list of a document's controls from its changes and answers lookups and the JSON
 * dump from it. Entries live in a map by id, while a separate vector keeps the ids in creation
 * order. Create and Destroy must update both, since the readers call at() for each listed id and
 * would throw on one that the map lacks.
 */
#include "host/headless/control_tree.h"

#include <algorithm>

namespace host::headless {

using platform::forms::Change;

std::string ControlEntry::display_name() const {
  return platform::forms::display_name(name, index);
}

void ControlTree::apply(const Change& change) {
  switch (change.kind) {
    case Change::Kind::Create: {
      ControlEntry entry;
      entry.id = change.id;
      entry.name = change.name;
      entry.index = change.index;
      entry.cls = change.cls;
      entry.container = change.container;
      // Any other value leaves props an empty object, so that a later Set can still store by key.
      if (change.value.is_object()) entry.props = change.value;
      // Must run before the assignment below, which adds the id to the map. An id created again
      // gets a new entry but keeps its old place, and is not listed twice.
      if (entries_.find(change.id) == entries_.end()) creation_order_.push_back(change.id);
      entries_[change.id] = std::move(entry);
      break;
    }
    case Change::Kind::Set:
      if (auto it = entries_.find(change.id); it != entries_.end()) {
        it->second.props[change.prop] = change.value;
      }
      break;
    case Change::Kind::Reparent:
      if (auto it = entries_.find(change.id); it != entries_.end()) {
        it->second.container = change.container;
      }
      break;
    case Change::Kind::Destroy:
      // Controls inside a destroyed container stay, still carrying its id.
      if (entries_.erase(change.id) > 0) std::erase(creation_order_, change.id);
      break;
    case Change::Kind::ZOrder:
    case Change::Kind::Refresh:
    case Change::Kind::MessageBox:
      break;
  }
}

// The pointers lead into the map and stay valid while other controls come and go, until their own
// entry is destroyed.
std::vector<const ControlEntry*> ControlTree::controls() const {
  std::vector<const ControlEntry*> out;
  out.reserve(creation_order_.size());
  for (int id : creation_order_) out.push_back(&entries_.at(id));
  return out;
}

const ControlEntry* ControlTree::find(int id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

// When two controls share a display name, the one created first is returned.
const ControlEntry* ControlTree::find(const std::string& display_name) const {
  for (int id : creation_order_) {
    const ControlEntry& entry = entries_.at(id);
    if (entry.display_name() == display_name) return &entry;
  }
  return nullptr;
}

nlohmann::json ControlTree::to_json() const {
  nlohmann::json out = nlohmann::json::array();
  for (const ControlEntry* entry : controls()) {
    nlohmann::json container = nullptr;
    if (entry->container) {
      const ControlEntry* box = find(*entry->container);
      // A container that is no longer in the tree is written as its bare id number.
      container = box ? nlohmann::json(box->display_name()) : nlohmann::json(*entry->container);
    }
    out.push_back({{"name", entry->name},
                   {"index", entry->index ? nlohmann::json(*entry->index) : nlohmann::json()},
                   {"class", platform::forms::class_name(entry->cls)},
                   {"container", container},
                   {"props", entry->props}});
  }
  return out;
}

}  // namespace host::headless
