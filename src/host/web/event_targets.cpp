/*
 * Keeps a compact copy of the controls from the change stream and answers lookups from it. apply()
 * edits the id-ordered slots, while names and texts are only ever appended to one shared block
 * that the slots point into by offset. Bytes a slot no longer points to are counted in unused_,
 * and the block is rewritten once they outweigh the rest. The text in a Target that find() returns
 * is a view into that block, not a copy.
 */
#include "host/web/event_targets.h"

#include <algorithm>
#include <utility>

#include "platform/forms/property_records.h"

namespace host::web {

using platform::forms::append_sized_text;
using platform::forms::Change;
using platform::forms::Property;
using platform::forms::PropertySetting;
using platform::forms::PropertyValue;
using platform::forms::read_sized_text;

namespace {

// A Value or Tab the page takes as told: a whole number, or a flag as 0 or 1.
std::optional<int32_t> told_number(const PropertyValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) {
    return *flag ? 1 : 0;
  }
  if (const int32_t* whole = std::get_if<int32_t>(&value)) {
    return *whole;
  }
  return std::nullopt;
}

// A property added here also needs a case in told() and a bit of its own in apply()'s Create,
// where whatever is not Visible, Text or Value is taken for Tab.
bool kept(Property p) {
  return p == Property::Visible || p == Property::Text || p == Property::Value ||
         p == Property::Tab;
}

}  // namespace

const EventTargets::Slot* EventTargets::slot(int id) const {
  // The halving relies on slots_ staying sorted by id, which Create keeps by inserting at the
  // lower bound and Destroy by erasing in place.
  auto at = std::lower_bound(slots_.begin(), slots_.end(), id,
                             [](const Slot& s, int wanted) { return s.id < wanted; });
  return at != slots_.end() && at->id == id ? &*at : nullptr;
}

EventTargets::Slot* EventTargets::slot(int id) {
  return const_cast<Slot*>(std::as_const(*this).slot(id));
}

std::string_view EventTargets::name_of(const Slot& s) const {
  size_t at = s.names_at;
  return read_sized_text(names_, at);
}

// Bytes the slot takes up in names_, found by reading past its entries. With lengths under 128,
// the name "lblA" and the text "Hi" take 5 + 3 = 8. kHasText must still describe what is stored,
// so call this before the flag or the offset changes.
size_t EventTargets::names_size(const Slot& s) const {
  size_t at = s.names_at;
  read_sized_text(names_, at);
  if ((s.flags & kHasText) != 0) {
    read_sized_text(names_, at);
  }
  return at - s.names_at;
}

EventTargets::Target EventTargets::target_of(const Slot& s) const {
  Target t;
  t.id = s.id;
  t.cls = static_cast<platform::forms::ControlClass>(s.cls);
  if ((s.flags & kHasContainer) != 0) {
    t.container = s.container;
  }
  t.visible = (s.flags & kVisible) != 0;
  size_t at = s.names_at;
  // Read only to move the offset past the name, to where the text starts.
  read_sized_text(names_, at);
  if ((s.flags & kHasText) != 0) {
    t.text = read_sized_text(names_, at);
  }
  if ((s.flags & kHasValue) != 0) {
    t.value = s.value;
  }
  if ((s.flags & kHasTab) != 0) {
    t.tab = s.tab;
  }
  return t;
}

// Does not count the old bytes as unused; a caller that replaces a name or text adds names_size()
// to unused_ first, while the slot still points at them.
void EventTargets::write_names(Slot& s, std::string_view name,
                               std::optional<std::string_view> text) {
  auto at = static_cast<uint32_t>(names_.size());
  append_sized_text(names_, name);
  if (text) {
    append_sized_text(names_, *text);
  }
  s.names_at = at;
  s.flags = static_cast<uint8_t>(text ? s.flags | kHasText : s.flags & ~kHasText);
}

// A value of a type the property does not take clears its flag, so what was told earlier no longer
// counts. Text needs a slot whose name is already written, because the name is read back and
// stored again beside the new text.
void EventTargets::told(Slot& s, Property p, const PropertyValue& value) {
  auto flag = [&s](uint8_t f, bool on) {
    s.flags = static_cast<uint8_t>(on ? s.flags | f : s.flags & ~f);
  };
  switch (p) {
    case Property::Visible: {
      const bool* shown = std::get_if<bool>(&value);
      flag(kVisible, shown != nullptr && *shown);
      break;
    }
    case Property::Value: {
      std::optional<int32_t> n = told_number(value);
      flag(kHasValue, n.has_value());
      s.value = n.value_or(0);
      break;
    }
    case Property::Tab: {
      std::optional<int32_t> n = told_number(value);
      flag(kHasTab, n.has_value());
      s.tab = n.value_or(0);
      break;
    }
    case Property::Text: {
      unused_ += names_size(s);
      std::string name(name_of(s));  // names_ may move as the new bytes go in
      const std::string* text = std::get_if<std::string>(&value);
      write_names(s, name, text ? std::optional<std::string_view>(*text) : std::nullopt);
      break;
    }
    default:
      break;
  }
}

void EventTargets::apply(const Change& change) {
  switch (change.kind) {
    case Change::Kind::Create: {
      auto at = std::lower_bound(slots_.begin(), slots_.end(), change.id,
                                 [](const Slot& s, int wanted) { return s.id < wanted; });
      if (at != slots_.end() && at->id == change.id) {
        // Must come before the slot is reset below, which loses the offset and the flag that give
        // the size.
        unused_ += names_size(*at);
      } else {
        at = slots_.emplace(at);
      }
      Slot& s = *at;
      s = Slot{};
      s.id = change.id;
      s.cls = static_cast<uint8_t>(change.cls);
      if (change.container) {
        s.container = *change.container;
        s.flags |= kHasContainer;
      }
      if (change.index) {
        s.index = *change.index;
        s.flags |= kHasIndex;
      }
      // A list names each property once; were one named again, its first value would count.
      std::optional<std::string_view> text;
      uint8_t seen = 0;
      for (const PropertySetting& setting : change.props.settings()) {
        if (!kept(setting.property)) {
          continue;
        }
        uint8_t bit = setting.property == Property::Visible ? 1
                      : setting.property == Property::Text  ? 2
                      : setting.property == Property::Value ? 4
                                                            : 8;
        if ((seen & bit) != 0) {
          continue;
        }
        seen |= bit;
        // Text waits for write_names() after the loop: told() would read back a name this fresh
        // slot does not have yet.
        if (setting.property == Property::Text) {
          if (const auto* t = std::get_if<std::string>(&setting.value)) {
            text = *t;
          }
        } else {
          told(s, setting.property, setting.value);
        }
      }
      write_names(s, change.name, text);
      break;
    }
    case Change::Kind::Set:
      // Testing the property first spares the search for changes that are not kept. An unknown id
      // is ignored.
      if (Slot* s = kept(change.prop) ? slot(change.id) : nullptr) {
        told(*s, change.prop, change.value);
        drop_unused_names();
      }
      break;
    case Change::Kind::Reparent:
      // No container means the control now sits on the document itself; the flag tells that apart,
      // not the 0 stored as id.
      if (Slot* s = slot(change.id)) {
        s->container = change.container.value_or(0);
        s->flags = static_cast<uint8_t>(change.container ? s->flags | kHasContainer
                                                         : s->flags & ~kHasContainer);
      }
      break;
    case Change::Kind::Destroy:
      // The form finds and drops an unloaded control by walking its own list too: this costs no
      // more than the unload itself.
      if (Slot* s = slot(change.id)) {
        unused_ += names_size(*s);
        slots_.erase(slots_.begin() + (s - slots_.data()));
        drop_unused_names();
      }
      break;
    case Change::Kind::ZOrder:
    case Change::Kind::Refresh:
    case Change::Kind::MessageBox:
      break;
  }
}

// Each byte of names_ belongs to one slot or is counted in unused_, which makes the reserved size
// exact. If "lblA" with "Hi" (8 bytes) is told "Hello", 11 bytes are added: 8 of 19 are unused and
// the block stays. Told "Hey" next, 19 of 28 are unused, and it shrinks to 9.
void EventTargets::drop_unused_names() {
  if (unused_ * 2 <= names_.size()) {
    return;
  }
  std::string kept_names;
  kept_names.reserve(names_.size() - unused_);
  for (Slot& s : slots_) {
    size_t n = names_size(s);
    size_t at = kept_names.size();
    kept_names.append(names_, s.names_at, n);
    // Set only after the size and the bytes were read through the old offset.
    s.names_at = static_cast<uint32_t>(at);
  }
  names_ = std::move(kept_names);
  unused_ = 0;
}

// names_ may move here, so a text view from an earlier find() must not be used afterwards.
void EventTargets::release_spare_capacity() {
  if (slots_.capacity() > slots_.size()) {
    slots_.shrink_to_fit();
  }
  if (names_.capacity() > names_.size()) {
    names_.shrink_to_fit();
  }
}

std::optional<EventTargets::Target> EventTargets::find(int id) const {
  const Slot* s = slot(id);
  return s != nullptr ? std::optional<Target>(target_of(*s)) : std::nullopt;
}

// Goes through the slots in id order and builds each display name to compare, so the cost grows
// with the number of controls and the lowest id wins among equal names.
std::optional<EventTargets::Target> EventTargets::find(const std::string& display_name) const {
  for (const Slot& s : slots_) {
    std::optional<int> index;
    if ((s.flags & kHasIndex) != 0) {
      index = s.index;
    }
    if (platform::forms::display_name(name_of(s), index) == display_name) {
      return target_of(s);
    }
  }
  return std::nullopt;
}

}  // namespace host::web
