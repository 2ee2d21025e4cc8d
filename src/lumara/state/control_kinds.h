#pragma once
// The twelve kinds of control of a view, each with its array and counter in both views: the one
// place that says which array goes with which counter, what the arrays are called, and how each
// template is made at design time.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lumara/state/view_controls.h"
#include "platform/forms/form.h"

namespace lumara::state {

enum class ControlKind {
  Label,
  Command,
  Text,
  Grid,
  Combo,
  Check,
  List,
  Option,
  Line,
  Dir,
  Shape,
  Tab
};

// A template's design-time place in twips: Left, Top, Width, Height; for a line its two ends
// X1, Y1, X2, Y2.
using DesignPlace = std::array<float, 4>;

struct ControlKindEntry {
  ControlKind kind;
  std::string_view counter_stem;  // "label": the members label1_count and label2_count
  std::string_view array_stem;    // "Label": the arrays Label1 and Label2
  int16_t ViewCounters::*counter;
  forms::ControlArrayBase& (*array)(const ViewControls& view);
  // Adds the template (element 0) of the view's array, named name, at its place.
  void (*make_template)(forms::Form& form, ViewControls& view, const std::string& name,
                        const DesignPlace& place);
  DesignPlace main_place;  // the template of the main view's array
  DesignPlace page_place;  // the template of the tab page's array
};

// In the order of the document's members (label1_count ... tab1_count).
extern const std::array<ControlKindEntry, 12> kControlKinds;

const ControlKindEntry& control_kind(ControlKind kind);

}  // namespace lumara::state
