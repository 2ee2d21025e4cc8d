#include "host/shared/control_tree.h"

#include <algorithm>

#include "host/shared/property_json.h"

namespace host::shared {

using platform::forms::Change;

std::string ControlEntry::display_name() const {
  return platform::forms::display_name(name(), index);
}

bool ControlEntry::visible() const {
  std::optional<bool> v = get<bool>(platform::forms::Property::Visible);
  return v.value_or(false);
}

void ControlTree::link_front(Node& node, int container) {
  Stack& stack = stacking_[container];
  node.stacked = true;
  node.stacked_in = container;
  node.behind = stack.front;
  node.in_front = 0;
  if (stack.front != 0) {
    nodes_.at(stack.front).in_front = node.entry.id;
  }
  stack.front = node.entry.id;
  if (stack.back == 0) {
    stack.back = node.entry.id;
  }
}

void ControlTree::link_back(Node& node, int container) {
  Stack& stack = stacking_[container];
  node.stacked = true;
  node.stacked_in = container;
  node.behind = 0;
  node.in_front = stack.back;
  if (stack.back != 0) {
    nodes_.at(stack.back).behind = node.entry.id;
  }
  stack.back = node.entry.id;
  if (stack.front == 0) {
    stack.front = node.entry.id;
  }
}

void ControlTree::unlink(Node& node) {
  if (!node.stacked) {
    return;
  }
  Stack& stack = stacking_[node.stacked_in];
  if (node.behind != 0) {
    nodes_.at(node.behind).in_front = node.in_front;
  } else {
    stack.back = node.in_front;
  }
  if (node.in_front != 0) {
    nodes_.at(node.in_front).behind = node.behind;
  } else {
    stack.front = node.behind;
  }
  node.stacked = false;
  node.behind = node.in_front = 0;
}

void ControlTree::unstack_all(int container) {
  auto it = stacking_.find(container);
  if (it == stacking_.end()) {
    return;
  }
  for (int id = it->second.back; id != 0;) {
    Node& node = nodes_.at(id);
    id = node.in_front;
    node.stacked = false;
    node.behind = node.in_front = 0;
  }
  stacking_.erase(it);
}

template <typename Visit>
void ControlTree::for_each_stacked(int container, Visit visit) const {
  auto it = stacking_.find(container);
  if (it == stacking_.end()) {
    return;
  }
  for (int id = it->second.back; id != 0;) {
    const Node& node = nodes_.at(id);
    id = node.in_front;
    visit(node.entry);
  }
}

void ControlTree::apply(const Change& change) {
  switch (change.kind) {
    case Change::Kind::Create: {
      auto [it, added] = nodes_.try_emplace(change.id);
      Node& node = it->second;
      if (added) {
        creation_order_.push_back(change.id);
      }
      unlink(node);
      ControlEntry& entry = node.entry;
      entry.id = change.id;
      entry.index = change.index;
      entry.cls = change.cls;
      entry.container = change.container;
      entry.props = PackedProperties(change.name, change.props);
      link_front(node, change.container.value_or(0));
      break;
    }
    case Change::Kind::Set:
      if (auto it = nodes_.find(change.id); it != nodes_.end()) {
        it->second.entry.props.set(change.prop, change.value);
      }
      break;
    case Change::Kind::Reparent:
      if (auto it = nodes_.find(change.id); it != nodes_.end()) {
        unlink(it->second);
        it->second.entry.container = change.container;
        link_front(it->second, change.container.value_or(0));
      }
      break;
    case Change::Kind::ZOrder: {
      int container = change.container.value_or(0);
      if (change.whole_order) {
        // The listed controls, back to front, are the container's stacking from now on.
        unstack_all(container);
        for (int id : change.order) {
          if (auto it = nodes_.find(id); it != nodes_.end()) {
            unlink(it->second);
            link_front(it->second, container);
          }
        }
      } else if (auto it = nodes_.find(change.id);
                 it != nodes_.end() && it->second.stacked && it->second.stacked_in == container) {
        // A control already at the end it goes to stays where it is (a move to the front
        // follows every reparenting).
        int end = change.position == 1 ? it->second.behind : it->second.in_front;
        if (end == 0) {
          break;
        }
        unlink(it->second);
        if (change.position == 1) {
          link_back(it->second, container);
        } else {
          link_front(it->second, container);
        }
      }
      break;
    }
    case Change::Kind::Destroy:
      if (auto it = nodes_.find(change.id); it != nodes_.end()) {
        unlink(it->second);
        unstack_all(change.id);
        nodes_.erase(it);
        std::erase(creation_order_, change.id);
      }
      break;
    case Change::Kind::Refresh:
    case Change::Kind::MessageBox:
      break;
  }
}

std::vector<const ControlEntry*> ControlTree::controls() const {
  std::vector<const ControlEntry*> out;
  out.reserve(creation_order_.size());
  for (int id : creation_order_) {
    out.push_back(&nodes_.at(id).entry);
  }
  return out;
}

const ControlEntry* ControlTree::find(int id) const {
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : &it->second.entry;
}

const ControlEntry* ControlTree::find(const std::string& display_name) const {
  for (int id : creation_order_) {
    const ControlEntry& entry = nodes_.at(id).entry;
    if (entry.display_name() == display_name) {
      return &entry;
    }
  }
  return nullptr;
}

std::vector<int> ControlTree::stacking_of(std::optional<int> container) const {
  std::vector<int> out;
  for_each_stacked(container.value_or(0),
                   [&](const ControlEntry& entry) { out.push_back(entry.id); });
  return out;
}

void ControlTree::add_creates(int container, std::vector<Change>& out) const {
  for_each_stacked(container, [&](const ControlEntry& entry) {
    Change& c = out.emplace_back();
    c.kind = Change::Kind::Create;
    c.id = entry.id;
    c.name = std::string(entry.name());
    c.index = entry.index;
    c.cls = entry.cls;
    c.container = entry.container;
    c.props = entry.props.unpack();
    add_creates(entry.id, out);
  });
}

std::vector<Change> ControlTree::as_creates() const {
  std::vector<Change> out;
  out.reserve(nodes_.size());
  add_creates(0, out);
  return out;
}

nlohmann::json ControlTree::to_json() const {
  nlohmann::json out = nlohmann::json::array();
  for (const ControlEntry* entry : controls()) {
    nlohmann::json container = nullptr;
    if (entry->container) {
      const ControlEntry* box = find(*entry->container);
      container = box ? nlohmann::json(box->display_name()) : nlohmann::json(*entry->container);
    }
    out.push_back({{"name", std::string(entry->name())},
                   {"index", entry->index ? nlohmann::json(*entry->index) : nlohmann::json()},
                   {"class", platform::forms::class_name(entry->cls)},
                   {"container", container},
                   {"props", properties_json(entry->props.unpack())}});
  }
  return out;
}

}  // namespace host::shared
