// The document's form and its design-time controls: every template and the test panel, all on
// the document, all hidden, at their design-time places in twips.

#include <memory>

#include "lumara/state/control_kinds.h"
#include "lumara/state/document_state.h"

namespace lumara::state {

namespace {

// The order the view arrays are made in (the form lists its controls so).
constexpr ControlKind kDesignOrder[] = {
    ControlKind::Label, ControlKind::Text, ControlKind::Command, ControlKind::Check,
    ControlKind::Combo, ControlKind::List, ControlKind::Option,  ControlKind::Grid,
    ControlKind::Shape, ControlKind::Line, ControlKind::Dir,     ControlKind::Tab};

template <typename T>
std::unique_ptr<T> placed(std::unique_ptr<T> control, const DesignPlace& place) {
  control->set_left(place[0]);
  control->set_top(place[1]);
  control->set_width(place[2]);
  control->set_height(place[3]);
  return control;
}

forms::ControlArray<forms::PictureBox>* picture_array(forms::Form& form, const char* name,
                                                      const DesignPlace& place) {
  return &form.add_array(placed(std::make_unique<forms::PictureBox>(name), place));
}

forms::ScrollBar* scroll_bar(forms::Form& form, forms::ControlClass cls, const char* name,
                             const DesignPlace& place) {
  return &form.add_single(placed(std::make_unique<forms::ScrollBar>(cls, name), place));
}

forms::CommandButton* button(forms::Form& form, const char* name, const char* caption,
                             const DesignPlace& place) {
  return &form.add_single(placed(std::make_unique<forms::CommandButton>(name, caption), place));
}

void make_template(forms::Form& form, ViewControls& view, char digit, const ControlKindEntry& kind,
                   const DesignPlace& place) {
  kind.make_template(form, view, std::string(kind.array_stem) + digit, place);
}

}  // namespace

DocumentState::DocumentState(platform::component::Site& site) : site(site), form(site) {
  using forms::ControlClass;
  DocumentControls& c = controls;
  c.Picture1 = picture_array(form, "Picture1", {1920, 120, 615, 495});
  c.Picture2 = picture_array(form, "Picture2", {1920, 720, 615, 495});
  c.HScroll1 = scroll_bar(form, ControlClass::HScrollBar, "HScroll1", {120, 3600, 1575, 255});
  c.VScroll1 = scroll_bar(form, ControlClass::VScrollBar, "VScroll1", {4800, 1440, 255, 1335});
  c.Command0 = button(form, "Command0", "BaseLine", {120, 120, 975, 255});
  c.Command3 = button(form, "Command3", "Custom", {120, 360, 975, 255});
  // Text1 is the test panel's input as well, so it is made with the panel.
  const ControlKindEntry& text = control_kind(ControlKind::Text);
  make_template(form, c.main, '1', text, text.main_place);
  for (ControlKind kind : kDesignOrder) {
    if (kind == ControlKind::Text) {
      continue;
    }
    const ControlKindEntry& entry = control_kind(kind);
    make_template(form, c.main, '1', entry, entry.main_place);
  }
  for (ControlKind kind : kDesignOrder) {
    const ControlKindEntry& entry = control_kind(kind);
    make_template(form, c.page, '2', entry, entry.page_place);
  }

  // The main view and the page container lie behind the tab controls so the page container
  // shows inside the main tab control's body; the scroll bars stay in front of everything.
  form.finish_design({"Picture1(0)", "SSTab1(0)", "Picture2(0)", "SSTab2(0)", "Command0",
                      "Command3", "Text1(0)", "HScroll1", "VScroll1"});
}

}  // namespace lumara::state
