#pragma once
// What the web host keeps of a page's document for judging the page's events, kept up to date
// from the change stream: for each live control its id, class, index, container and name, and
// of its properties only whether it is visible and the Text, Value and Tab the page was last
// told. Every other property and the stacking stay with the document (a page that comes back
// gets them from it). A server holds one of these for every open document, so each control is
// one small fixed record and the names and texts of all of them share one block of bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/change.h"

namespace host::web {

class EventTargets {
 public:
  // A control as the event filter sees it; its text is valid until the next apply().
  struct Target {
    int id = 0;
    platform::forms::ControlClass cls = platform::forms::ControlClass::PictureBox;
    std::optional<int> container;  // the container's id; nullopt for the document
    // Visible was last told as true (a Visible of another type, or none, is not shown).
    bool visible = false;
    std::optional<std::string_view> text;  // Text, when last told as a text
    // Value and Tab, when last told as a whole number or a flag (a flag as 0 or 1).
    std::optional<int32_t> value;
    std::optional<int32_t> tab;
  };

  // Create adds (or replaces a control of the same id), Set updates a kept property, Reparent
  // moves, Destroy removes; every other change leaves the copy as it is.
  void apply(const platform::forms::Change& change);
  // Gives back the room the lists grew past their size; called once the document's code
  // returned (a drawing grows them, and they are then held as long as the document is open).
  void release_spare_capacity();

  std::optional<Target> find(int id) const;
  std::optional<Target> find(const std::string& display_name) const;
  size_t size() const { return slots_.size(); }

 private:
  enum Flag : uint8_t {
    kHasContainer = 1,
    kHasIndex = 2,
    kVisible = 4,
    kHasValue = 8,
    kHasTab = 16,
    kHasText = 32,
  };
  struct Slot {
    int32_t id = 0;
    int32_t container = 0;
    int32_t index = 0;
    int32_t value = 0;
    int32_t tab = 0;
    uint32_t names_at = 0;  // where its name (and told text) start in names_
    uint8_t cls = 0;
    uint8_t flags = 0;
  };

  const Slot* slot(int id) const;
  Slot* slot(int id);
  Target target_of(const Slot& s) const;
  std::string_view name_of(const Slot& s) const;
  // Writes the name and text (or none) at the end of names_ for s, leaving its old ones unused.
  void write_names(Slot& s, std::string_view name, std::optional<std::string_view> text);
  size_t names_size(const Slot& s) const;
  void told(Slot& s, platform::forms::Property p, const platform::forms::PropertyValue& value);
  void drop_unused_names();

  // Ordered by id, so that a control is found by halving: a document numbers its controls as it
  // makes them, so a new one nearly always goes at the end.
  std::vector<Slot> slots_;
  // Each control's name then its told text, each as a length (7 bits a byte) and its bytes. A
  // text told again, or a control unloaded, leaves bytes unused until they are half the block.
  std::string names_;
  size_t unused_ = 0;
};

}  // namespace host::web
