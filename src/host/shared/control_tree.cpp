#include "host/shared/control_tree.h"

#include <algorithm>

#include "host/shared/property_json.h"

namespace host::shared {

using platform::forms::Change;

std::string ControlEntry::display_name() const {
  return platform::forms::display_name(name, index);
}

bool ControlEntry::visible() const {
  const platform::forms::PropertyValue* v = props.find(platform::forms::Property::Visible);
  return v != nullptr && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
}

void ControlTree::unstack(int id, std::optional<int> container) {
  auto it = stacking_.find(container.value_or(0));
  if (it != stacking_.end()) {
    std::erase(it->second, id);
  }
}

void ControlTree::apply(const Change& change) {
  switch (change.kind) {
    case Change::Kind::Create: {
      if (auto old = entries_.find(change.id); old != entries_.end()) {
        unstack(change.id, old->second.container);
      } else {
        creation_order_.push_back(change.id);
      }
      ControlEntry& entry = entries_[change.id];
      entry.id = change.id;
      entry.name = change.name;
      entry.index = change.index;
      entry.cls = change.cls;
      entry.container = change.container;
      entry.props = change.props;
      stacking_[change.container.value_or(0)].push_back(change.id);
      break;
    }
    case Change::Kind::Set:
      if (auto it = entries_.find(change.id); it != entries_.end()) {
        it->second.props.set(change.prop, change.value);
      }
      break;
    case Change::Kind::Reparent:
      if (auto it = entries_.find(change.id); it != entries_.end()) {
        unstack(change.id, it->second.container);
        it->second.container = change.container;
        stacking_[change.container.value_or(0)].push_back(change.id);
      }
      break;
    case Change::Kind::ZOrder: {
      std::vector<int>& siblings = stacking_[change.container.value_or(0)];
      if (change.whole_order) {
        siblings = change.order;
        std::erase_if(siblings, [this](int id) { return entries_.count(id) == 0; });
      } else if (std::find(siblings.begin(), siblings.end(), change.id) != siblings.end()) {
        std::erase(siblings, change.id);
        if (change.position == 1) {
          siblings.insert(siblings.begin(), change.id);
        } else {
          siblings.push_back(change.id);
        }
      }
      break;
    }
    case Change::Kind::Destroy:
      if (auto it = entries_.find(change.id); it != entries_.end()) {
        unstack(change.id, it->second.container);
        stacking_.erase(change.id);
        entries_.erase(it);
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
    out.push_back(&entries_.at(id));
  }
  return out;
}

const ControlEntry* ControlTree::find(int id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

const ControlEntry* ControlTree::find(const std::string& display_name) const {
  for (int id : creation_order_) {
    const ControlEntry& entry = entries_.at(id);
    if (entry.display_name() == display_name) {
      return &entry;
    }
  }
  return nullptr;
}

std::vector<int> ControlTree::stacking_of(std::optional<int> container) const {
  auto it = stacking_.find(container.value_or(0));
  return it == stacking_.end() ? std::vector<int>{} : it->second;
}

void ControlTree::add_creates(int container, std::vector<Change>& out) const {
  auto children = stacking_.find(container);
  if (children == stacking_.end()) {
    return;
  }
  for (int id : children->second) {
    const ControlEntry& entry = entries_.at(id);
    Change& c = out.emplace_back();
    c.kind = Change::Kind::Create;
    c.id = entry.id;
    c.name = entry.name;
    c.index = entry.index;
    c.cls = entry.cls;
    c.container = entry.container;
    c.props = entry.props;
    add_creates(id, out);
  }
}

std::vector<Change> ControlTree::as_creates() const {
  std::vector<Change> out;
  out.reserve(entries_.size());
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
    out.push_back({{"name", entry->name},
                   {"index", entry->index ? nlohmann::json(*entry->index) : nlohmann::json()},
                   {"class", platform::forms::class_name(entry->cls)},
                   {"container", container},
                   {"props", properties_json(entry->props)}});
  }
  return out;
}

}  // namespace host::shared
