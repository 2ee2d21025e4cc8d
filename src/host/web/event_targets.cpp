#include "host/web/event_targets.h"

#include <algorithm>

namespace host::web {

using host::shared::ControlEntry;
using host::shared::PackedProperties;
using platform::forms::Change;
using platform::forms::Property;
using platform::forms::PropertyList;
using platform::forms::PropertySetting;

bool EventTargets::kept(Property p) {
  return p == Property::Visible || p == Property::Text || p == Property::Value ||
         p == Property::Tab;
}

std::vector<ControlEntry>::iterator EventTargets::place_of(int id) {
  return std::lower_bound(controls_.begin(), controls_.end(), id,
                          [](const ControlEntry& c, int wanted) { return c.id < wanted; });
}

void EventTargets::apply(const Change& change) {
  switch (change.kind) {
    case Change::Kind::Create: {
      std::vector<PropertySetting> told;
      for (const PropertySetting& setting : change.props.settings()) {
        if (kept(setting.property)) {
          told.push_back(setting);
        }
      }
      auto at = place_of(change.id);
      if (at == controls_.end() || at->id != change.id) {
        if (controls_.size() == controls_.capacity()) {
          // Half again rather than twice: the list is held for as long as the document is open.
          controls_.reserve(controls_.size() + controls_.size() / 2 + 8);
          at = place_of(change.id);
        }
        at = controls_.emplace(at);
      }
      at->id = change.id;
      at->cls = change.cls;
      at->index = change.index;
      at->container = change.container;
      at->props = PackedProperties(change.name, PropertyList(std::move(told)));
      break;
    }
    case Change::Kind::Set:
      if (kept(change.prop)) {
        if (auto at = place_of(change.id); at != controls_.end() && at->id == change.id) {
          at->props.set(change.prop, change.value);
        }
      }
      break;
    case Change::Kind::Reparent:
      if (auto at = place_of(change.id); at != controls_.end() && at->id == change.id) {
        at->container = change.container;
      }
      break;
    case Change::Kind::Destroy:
      // The form finds and drops an unloaded control by walking its own list too: this costs
      // no more than the unload itself.
      if (auto at = place_of(change.id); at != controls_.end() && at->id == change.id) {
        controls_.erase(at);
        if (controls_.capacity() > 2 * controls_.size() + 16) {
          controls_.shrink_to_fit();
        }
      }
      break;
    case Change::Kind::ZOrder:
    case Change::Kind::Refresh:
    case Change::Kind::MessageBox:
      break;
  }
}

const ControlEntry* EventTargets::find(int id) const {
  auto at = std::lower_bound(controls_.begin(), controls_.end(), id,
                             [](const ControlEntry& c, int wanted) { return c.id < wanted; });
  return at != controls_.end() && at->id == id ? &*at : nullptr;
}

const ControlEntry* EventTargets::find(const std::string& display_name) const {
  for (const ControlEntry& c : controls_) {
    if (c.display_name() == display_name) {
      return &c;
    }
  }
  return nullptr;
}

}  // namespace host::web
