#include "lumara/shell/current_tree.h"

namespace lumara {

namespace {

namespace forms = platform::forms;

void add_creates(const forms::Form& form, const forms::PictureBox* container,
                 std::vector<forms::Change>& out) {
  for (const forms::Control* control : form.stacking(container)) {
    forms::Change& c = out.emplace_back();
    c.kind = forms::Change::Kind::Create;
    c.id = control->id();
    c.name = control->name();
    c.index = control->index();
    c.cls = control->cls();
    if (control->container() != nullptr) {
      c.container = control->container()->id();
    }
    c.props = control->properties();
    if (const auto* box = dynamic_cast<const forms::PictureBox*>(control)) {
      add_creates(form, box, out);
    }
  }
}

}  // namespace

std::vector<forms::Change> current_tree(const forms::Form& form) {
  std::vector<forms::Change> out;
  add_creates(form, nullptr, out);
  return out;
}

}  // namespace lumara
