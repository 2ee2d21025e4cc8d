#pragma once
// What the web host keeps of a page's document for judging the page's events, kept up to date
// from the change stream: for each live control its id, class, index, container and name, and
// of its properties only Visible and the Text, Value and Tab the page was last told. Every other
// property and the stacking stay with the document (a page that comes back gets them from it);
// a server holds one of these for every open document.

#include <string>
#include <vector>

#include "host/shared/control_tree.h"
#include "platform/forms/change.h"

namespace host::web {

class EventTargets {
 public:
  // Create adds (or replaces a control of the same id), Set updates a kept property, Reparent
  // moves, Destroy removes; every other change leaves the copy as it is.
  void apply(const platform::forms::Change& change);

  // What these give is valid until the next apply().
  const host::shared::ControlEntry* find(int id) const;
  const host::shared::ControlEntry* find(const std::string& display_name) const;
  size_t size() const { return controls_.size(); }

  // The properties kept of each control.
  static bool kept(platform::forms::Property p);

 private:
  std::vector<host::shared::ControlEntry>::iterator place_of(int id);

  // Ordered by id, so that a control is found by halving: a document numbers its controls as
  // it makes them, so a new one nearly always goes at the end.
  std::vector<host::shared::ControlEntry> controls_;
};

}  // namespace host::web
