#pragma once
// What one view draws with: a control array per kind of control (the main view's end in 1,
// Label1 ...; the tab page's in 2, Label2 ...) and a counter per array.

#include <cstdint>

#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"

namespace lumara {
namespace forms = platform::forms;
}  // namespace lumara

namespace lumara::state {

struct ViewControls {
  forms::ControlArray<forms::Label>* labels = nullptr;
  forms::ControlArray<forms::CommandButton>* commands = nullptr;
  forms::ControlArray<forms::TextBox>* texts = nullptr;
  forms::ControlArray<forms::DataGrid>* grids = nullptr;
  forms::ControlArray<forms::ComboBox>* combos = nullptr;
  forms::ControlArray<forms::CheckBox>* checks = nullptr;
  forms::ControlArray<forms::ListBox>* lists = nullptr;
  forms::ControlArray<forms::OptionButton>* options = nullptr;
  forms::ControlArray<forms::Line>* lines = nullptr;
  forms::ControlArray<forms::DirListBox>* dirs = nullptr;
  forms::ControlArray<forms::Shape>* shapes = nullptr;
  forms::ControlArray<forms::TabControl>* tabs = nullptr;  // never loaded: element 0 is the strip
};

// The index of the element last loaded into each array; for the tab strip, its number of tabs.
struct ViewCounters {
  int16_t label = 0;
  int16_t command = 0;
  int16_t text = 0;
  int16_t grid = 0;
  int16_t combo = 0;
  int16_t check = 0;
  int16_t list = 0;
  int16_t option = 0;
  int16_t line = 0;
  int16_t dir = 0;
  int16_t shape = 0;
  int16_t tab = 0;
};

}  // namespace lumara::state
