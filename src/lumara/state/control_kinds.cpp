/*
 * Ties each kind of control to its counter, its array in either view and the function that makes
 * the array's template, so that callers can loop over kinds without knowing the control types. The
 * functions in the table are template instances, one set per ViewControls member, which gives the
 * differently typed arrays one plain signature. The document's constructor finds its entries
 * through control_kind and makes the templates with them; the clearing of a tab page uses the same
 * entries to pair arrays with counters.
 */
#include "lumara/state/control_kinds.h"

#include <memory>
#include <type_traits>

namespace lumara::state {

namespace {

// Recovers the element type from the type of a ViewControls member pointer, so a table entry names
// just the member; with any other type make_template doesn't compile, as the general form has no
// definition.
template <typename Field>
struct ArrayElement;
template <typename T>
struct ArrayElement<forms::ControlArray<T> * ViewControls::*> {
  using type = T;
};

// The member is null until make_template has filled it, so the view's template must exist before
// its array is asked for.
template <auto field>
forms::ControlArrayBase& array_of(const ViewControls& view) {
  return *(view.*field);
}

// Each template gets its design-time place before it joins the form, so that the form reports
// it once, complete. A titled template shows its own array's name as caption or text.
template <auto field, bool titled = false>
void make_template(forms::Form& form, ViewControls& view, const std::string& name,
                   const DesignPlace& place) {
  using T = typename ArrayElement<decltype(field)>::type;
  std::unique_ptr<T> element;
  if constexpr (std::is_same_v<T, forms::Line>) {
    element = std::make_unique<T>(name, place[0], place[1], place[2], place[3]);
  } else {
    if constexpr (titled) {
      element = std::make_unique<T>(name, name);
    } else {
      element = std::make_unique<T>(name);
    }
    element->set_left(place[0]);
    element->set_top(place[1]);
    element->set_width(place[2]);
    element->set_height(place[3]);
  }
  // The form takes over the element; the view keeps a plain pointer to the array, which it doesn't
  // own.
  view.*field = &form.add_array(std::move(element));
}

}  // namespace

// The two places in each entry are the main view's, then the tab page's. Entries are searched by
// kind, so their order doesn't affect which one is found.
const std::array<ControlKindEntry, 12> kControlKinds = {{
    {ControlKind::Label,
     "label",
     "Label",
     &ViewCounters::label,
     &array_of<&ViewControls::labels>,
     &make_template<&ViewControls::labels, true>,
     {2640, 600, 975, 255},
     {3720, 600, 975, 255}},
    {ControlKind::Command,
     "command",
     "Command",
     &ViewCounters::command,
     &array_of<&ViewControls::commands>,
     &make_template<&ViewControls::commands, true>,
     {2640, 120, 975, 255},
     {3720, 120, 975, 255}},
    {ControlKind::Text,
     "text",
     "Text",
     &ViewCounters::text,
     &array_of<&ViewControls::texts>,
     &make_template<&ViewControls::texts, true>,
     {1200, 120, 1335, 285},
     {3720, 1320, 615, 285}},
    {ControlKind::Grid,
     "grid",
     "DataGrid",
     &ViewCounters::grid,
     &array_of<&ViewControls::grids>,
     &make_template<&ViewControls::grids>,
     {120, 1320, 975, 735},
     {1200, 1320, 975, 735}},
    {ControlKind::Combo,
     "combo",
     "Combo",
     &ViewCounters::combo,
     &array_of<&ViewControls::combos>,
     &make_template<&ViewControls::combos, true>,
     {2640, 2040, 975, 315},
     {3720, 2040, 975, 315}},
    {ControlKind::Check,
     "check",
     "Check",
     &ViewCounters::check,
     &array_of<&ViewControls::checks>,
     &make_template<&ViewControls::checks, true>,
     {2640, 1680, 975, 255},
     {3720, 1680, 975, 255}},
    {ControlKind::List,
     "list",
     "List",
     &ViewCounters::list,
     &array_of<&ViewControls::lists>,
     &make_template<&ViewControls::lists>,
     {2640, 960, 495, 255},
     {3720, 960, 495, 255}},
    {ControlKind::Option,
     "option",
     "Option",
     &ViewCounters::option,
     &array_of<&ViewControls::options>,
     &make_template<&ViewControls::options, true>,
     {120, 2160, 855, 255},
     {1200, 2160, 855, 255}},
    {ControlKind::Line,
     "line",
     "Line",
     &ViewCounters::line,
     &array_of<&ViewControls::lines>,
     &make_template<&ViewControls::lines>,
     {2640, 480, 3480, 480},
     {3720, 480, 4560, 480}},
    {ControlKind::Dir,
     "dir",
     "Dir",
     &ViewCounters::dir,
     &array_of<&ViewControls::dirs>,
     &make_template<&ViewControls::dirs>,
     {120, 2880, 975, 540},
     {1200, 2880, 975, 540}},
    {ControlKind::Shape,
     "shape",
     "Shape",
     &ViewCounters::shape,
     &array_of<&ViewControls::shapes>,
     &make_template<&ViewControls::shapes>,
     {120, 720, 735, 375},
     {1080, 720, 735, 375}},
    {ControlKind::Tab,
     "tab",
     "SSTab",
     &ViewCounters::tab,
     &array_of<&ViewControls::tabs>,
     &make_template<&ViewControls::tabs>,
     {2640, 2400, 1845, 495},
     {2640, 3000, 1845, 495}},
}};

// The result refers into the table itself, so it stays valid and callers may keep it.
const ControlKindEntry& control_kind(ControlKind kind) {
  for (const ControlKindEntry& entry : kControlKinds) {
    if (entry.kind == kind) {
      return entry;
    }
  }
  return kControlKinds.front();  // every kind has its entry
}

}  // namespace lumara::state
