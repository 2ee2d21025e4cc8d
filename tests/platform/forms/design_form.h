/*
 * Builds the shared form for the tests, wired to a FakeHost that records what the form reports.
 * Controls are created, positioned and handed over to the form while the members are initialised,
 * and the constructor body then finishes the design. Tests reach controls through the reference
 * members and read order through names_of. The order of the members is therefore part of the
 * setup, not just layout.
 */
#pragma once
// A small document-like form: a few design-time controls on the document, with the stacking
// the document gives its own controls.

#include <memory>
#include <string>
#include <vector>

#include "fake_host.h"
#include "platform/forms/form.h"

namespace platform::forms::testing {

// Sets the box of a control that is not yet on a form and passes ownership on to the caller, so
// the values become part of the design rather than later changes. Values are in the order left,
// top, width, height.
template <typename T>
std::unique_ptr<T> placed(std::unique_ptr<T> c, float left, float top, float width, float height) {
  c->set_left(left);
  c->set_top(top);
  c->set_width(width);
  c->set_height(height);
  return c;
}

// The directory goes to the host before the form exists, because a directory list reads it when
// the form takes the control.
struct DesignForm {
  explicit DesignForm(std::string dir_list_directory = {}) : host(std::move(dir_list_directory)) {
    // By now the members below have been initialised, so the names in kStacking can be found; a
    // name the form does not know makes finish_design throw std::invalid_argument.
    form.finish_design(kStacking);
  }

  // Listed from back to front, so VScroll1 ends up frontmost. Controls not named here stay behind
  // these in the order they were added.
  inline static const std::vector<std::string> kStacking = {
      "Picture1(0)", "SSTab1(0)", "Picture2(0)", "Command0", "Text1(0)", "HScroll1", "VScroll1"};

  // Must stay above form, which is built from it and is destroyed before it.
  FakeHost host;
  Form form{host};
  // The order of these members is the order in which the form lists its controls: tests rely on
  // Picture1(0) being first and HScroll1 third.
  ControlArray<PictureBox>& picture1 =
      form.add_array(placed(std::make_unique<PictureBox>("Picture1"), 1920, 120, 615, 495));
  ControlArray<PictureBox>& picture2 =
      form.add_array(placed(std::make_unique<PictureBox>("Picture2"), 1920, 720, 615, 495));
  ScrollBar& hscroll = form.add_single(placed(
      std::make_unique<ScrollBar>(ControlClass::HScrollBar, "HScroll1"), 120, 3600, 1575, 255));
  ScrollBar& vscroll = form.add_single(placed(
      std::make_unique<ScrollBar>(ControlClass::VScrollBar, "VScroll1"), 4800, 1440, 255, 1335));
  CommandButton& command0 = form.add_single(
      placed(std::make_unique<CommandButton>("Command0", "BaseLine"), 120, 120, 975, 255));
  ControlArray<TextBox>& text1 =
      form.add_array(placed(std::make_unique<TextBox>("Text1", "Text1"), 1200, 120, 1335, 285));
  ControlArray<Label>& label1 =
      form.add_array(placed(std::make_unique<Label>("Label1", "Label1"), 2640, 600, 975, 255));
  ControlArray<ComboBox>& combo1 =
      form.add_array(placed(std::make_unique<ComboBox>("Combo1", "Combo1"), 2640, 2040, 975, 315));
  ControlArray<ListBox>& list1 =
      form.add_array(placed(std::make_unique<ListBox>("List1"), 2640, 960, 495, 255));
  ControlArray<OptionButton>& option1 = form.add_array(
      placed(std::make_unique<OptionButton>("Option1", "Option1"), 120, 2160, 855, 255));
  ControlArray<DataGrid>& grid1 =
      form.add_array(placed(std::make_unique<DataGrid>("DataGrid1"), 120, 1320, 975, 735));
  ControlArray<Shape>& shape1 =
      form.add_array(placed(std::make_unique<Shape>("Shape1"), 120, 720, 735, 375));
  // A line has end points (x1, y1, x2, y2) and raises an error on set_left, so it cannot go
  // through placed.
  ControlArray<Line>& line1 = form.add_array(std::make_unique<Line>("Line1", 2640, 480, 3480, 480));
  ControlArray<DirListBox>& dir1 =
      form.add_array(placed(std::make_unique<DirListBox>("Dir1"), 120, 2880, 975, 540));
  ControlArray<TabControl>& sstab1 =
      form.add_array(placed(std::make_unique<TabControl>("SSTab1"), 2640, 2400, 1845, 495));
};

// The display names of controls, in the given order.
inline std::vector<std::string> names_of(const std::vector<Control*>& controls) {
  std::vector<std::string> names;
  for (const Control* c : controls) names.push_back(c->display_name());
  return names;
}

}  // namespace platform::forms::testing
