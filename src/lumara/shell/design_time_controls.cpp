// The document's form and its design-time controls: every template and the test panel, all on
// the document, all hidden, at their design-time places in twips.

#include <memory>
#include <utility>

#include "lumara/shell/document.h"

namespace lumara {

namespace {

// A place in twips, in the order of the braces below: {1920, 120, 615, 495} is left 1920, top 120,
// width 615 and height 495.
struct Box {
  float left, top, width, height;
};

// Each control gets its design-time place before it joins the form, so that the form reports
// it once, complete.
template <typename T>
std::unique_ptr<T> placed(std::unique_ptr<T> control, Box b) {
  control->set_left(b.left);
  control->set_top(b.top);
  control->set_width(b.width);
  control->set_height(b.height);
  return control;
}

// Makes one control from args, places it and passes its ownership to the form, which makes it the
// first element of a new control array. The result is a plain pointer to an array the form owns,
// so it must not be deleted or used after the form is gone.
template <typename T, typename... Args>
forms::ControlArray<T>* array_of(forms::Form& form, Box b, Args&&... args) {
  return &form.add_array(placed(std::make_unique<T>(std::forward<Args>(args)...), b));
}

forms::ControlArray<forms::Line>* line_array(forms::Form& form, const char* name, float x1,
                                             float y1, float x2, float y2) {
  return &form.add_array(std::make_unique<forms::Line>(name, x1, y1, x2, y2));
}

// Both directions share one type, so cls must tell a horizontal bar from a vertical one. The bar
// joins as a single control and is reached without an index.
forms::ScrollBar* scroll_bar(forms::Form& form, forms::ControlClass cls, const char* name, Box b) {
  return &form.add_single(placed(std::make_unique<forms::ScrollBar>(cls, name), b));
}

// The name identifies the control to the form and the caption is what it shows: Command0 reads
// "BaseLine".
forms::CommandButton* button(forms::Form& form, const char* name, const char* caption, Box b) {
  return &form.add_single(placed(std::make_unique<forms::CommandButton>(name, caption), b));
}

}  // namespace

// Builds in a fixed order: the form from the site, then the controls, then their stacking, then
// the handlers. The handlers capture this, so the document must stay at its address; the deleted
// copy operations, which also rule out moves, ensure that.
Document::Document(platform::component::Site& site, ITessaly& self)
    : site_(&site), self_(&self), form_(site) {
  using forms::ControlClass;
  forms::Form& f = form_;

  // Each array starts with one element, index 0, which finish_design below names as, for example,
  // Picture1(0).
  c.Picture1 = array_of<forms::PictureBox>(f, {1920, 120, 615, 495}, "Picture1");
  c.Picture2 = array_of<forms::PictureBox>(f, {1920, 720, 615, 495}, "Picture2");
  c.HScroll1 = scroll_bar(f, ControlClass::HScrollBar, "HScroll1", {120, 3600, 1575, 255});
  c.VScroll1 = scroll_bar(f, ControlClass::VScrollBar, "VScroll1", {4800, 1440, 255, 1335});
  c.Command0 = button(f, "Command0", "BaseLine", {120, 120, 975, 255});
  c.Command3 = button(f, "Command3", "Custom", {120, 360, 975, 255});
  c.Text1 = array_of<forms::TextBox>(f, {1200, 120, 1335, 285}, "Text1", "Text1");
  c.Label1 = array_of<forms::Label>(f, {2640, 600, 975, 255}, "Label1", "Label1");
  // The first string is the name and the second the caption, as in button.
  c.Command1 = array_of<forms::CommandButton>(f, {2640, 120, 975, 255}, "Command1", "Command1");
  c.Check1 = array_of<forms::CheckBox>(f, {2640, 1680, 975, 255}, "Check1", "Check1");
  c.Combo1 = array_of<forms::ComboBox>(f, {2640, 2040, 975, 315}, "Combo1", "Combo1");
  c.List1 = array_of<forms::ListBox>(f, {2640, 960, 495, 255}, "List1");
  c.Option1 = array_of<forms::OptionButton>(f, {120, 2160, 855, 255}, "Option1", "Option1");
  c.DataGrid1 = array_of<forms::DataGrid>(f, {120, 1320, 975, 735}, "DataGrid1");
  c.Shape1 = array_of<forms::Shape>(f, {120, 720, 735, 375}, "Shape1");
  c.Line1 = line_array(f, "Line1", 2640, 480, 3480, 480);
  c.Dir1 = array_of<forms::DirListBox>(f, {120, 2880, 975, 540}, "Dir1");
  c.SSTab1 = array_of<forms::TabControl>(f, {2640, 2400, 1845, 495}, "SSTab1");
  // From here on come the tab page's counterparts of the arrays above, with the same control
  // types. Several sit 1080 twips to the right of their partner: Label1 starts at 2640 and Label2
  // at 3720.
  c.Label2 = array_of<forms::Label>(f, {3720, 600, 975, 255}, "Label2", "Label2");
  c.Text2 = array_of<forms::TextBox>(f, {3720, 1320, 615, 285}, "Text2", "Text2");
  c.Command2 = array_of<forms::CommandButton>(f, {3720, 120, 975, 255}, "Command2", "Command2");
  c.Check2 = array_of<forms::CheckBox>(f, {3720, 1680, 975, 255}, "Check2", "Check2");
  c.Combo2 = array_of<forms::ComboBox>(f, {3720, 2040, 975, 315}, "Combo2", "Combo2");
  c.List2 = array_of<forms::ListBox>(f, {3720, 960, 495, 255}, "List2");
  c.Option2 = array_of<forms::OptionButton>(f, {1200, 2160, 855, 255}, "Option2", "Option2");
  c.DataGrid2 = array_of<forms::DataGrid>(f, {1200, 1320, 975, 735}, "DataGrid2");
  c.Shape2 = array_of<forms::Shape>(f, {1080, 720, 735, 375}, "Shape2");
  c.Line2 = line_array(f, "Line2", 3720, 480, 4560, 480);
  c.Dir2 = array_of<forms::DirListBox>(f, {1200, 2880, 975, 540}, "Dir2");
  c.SSTab2 = array_of<forms::TabControl>(f, {2640, 3000, 1845, 495}, "SSTab2");

  // The main view and the page container lie behind the tab controls so the page container
  // shows inside the main tab control's body; the scroll bars stay in front of everything.
  f.finish_design({"Picture1(0)", "SSTab1(0)", "Picture2(0)", "SSTab2(0)", "Command0", "Command3",
                   "Text1(0)", "HScroll1", "VScroll1"});

  // Handlers are attached only once every control exists and is placed, so no change or click
  // during the setup above can reach a document that is only partly built.
  c.HScroll1->on_change = [this] { HScroll1_Change(); };
  c.VScroll1->on_change = [this] { VScroll1_Change(); };
  c.Command0->on_click = [this] { Command0_Click(); };
  c.Command3->on_click = [this] { Command3_Click(); };
  (*c.SSTab1)(0).on_click = [this](int16_t index, int16_t previous) {
    // Both arguments go on unchanged: the index of the control in its array, then the tab that was
    // current before the click.
    SSTab1_Click(index, previous);
  };
}

}  // namespace lumara
