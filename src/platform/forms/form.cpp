/*
 * Keeps the live control tree and reports its changes to the host through emit. A control enters
 * through adopt, which gives it an id, a place in its container's stacking and a Create change; it
 * leaves through destroy. In stacking_ the key nullptr stands for the document, and a vector's
 * last item is the front-most control. Array elements are rebuilt from templates packed in
 * snapshots_, which finish_design takes for all arrays and load_element takes on demand. State is
 * changed before the matching change is emitted, except in destroy, which still needs the control
 * alive.
 */
#include "platform/forms/form.h"

#include <algorithm>
#include <stdexcept>

#include "platform/forms/packed_template.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

namespace {

constexpr const char* kMessageBoxTitle = "lumara";

// A control lies at most once among its siblings; the search starts at the front, where a
// control just loaded or moved lies.
void remove_from(std::vector<Control*>& siblings, const Control* c) {
  auto it = std::find(siblings.rbegin(), siblings.rend(), c);
  if (it != siblings.rend()) {
    // A reverse iterator's base() lies one past its element, so the step forward comes first: for
    // C in [A, B, C], next(it).base() points at C itself.
    siblings.erase(std::next(it).base());
  }
}

std::optional<int> container_id(const Control& c) {
  if (c.container() == nullptr) {
    return std::nullopt;
  }
  return c.container()->id();
}

Change change_of(Change::Kind kind, const Control& c) {
  Change change;
  change.kind = kind;
  change.id = c.id();
  change.name = c.name();
  change.index = c.index();
  change.cls = c.cls();
  change.container = container_id(c);
  return change;
}

}  // namespace

Form::Form(FormHost& host) : host_(&host) {}

Form::~Form() = default;

// The caller sets container_ beforehand, since both the stacking entry and the Create change read
// it. Ids count up from 1 and are not reused after a destroy.
void Form::adopt(std::unique_ptr<Control> c, std::optional<int16_t> index) {
  Control& control = *c;
  control.id_ = next_id_++;
  control.form_ = this;
  control.index_ = index;
  // Filled before properties() is read below, so that the Create change already carries the path
  // and entries.
  if (auto* dir = dynamic_cast<DirListBox*>(&control)) {
    dir->show_directory(host_->dir_list_directory());
  }
  stacking_[control.container_].push_back(&control);
  owned_.push_back(std::move(c));

  Change change = change_of(Change::Kind::Create, control);
  change.props = control.properties();
  emit(change);
}

void Form::register_array(std::unique_ptr<ControlArrayBase> array,
                          std::unique_ptr<Control> element0) {
  // Element 0 is adopted first, so its Create change goes out before array() can find the array by
  // name.
  adopt(std::move(element0), 0);
  arrays_.push_back(std::move(array));
}

Control& Form::load_element(ControlArrayBase& array, int16_t index) {
  if (index < 0) {
    runtime::raise_element_missing();
  }
  if (array.loaded(index)) {
    runtime::raise_already_loaded();
  }
  // Before finish_design an array may have no snapshot yet; the template is then element 0 as it
  // stands at this first load.
  if (array.snapshot_at_ == ControlArrayBase::kNoSnapshot) {
    take_snapshot(array);
  }

  const Control& element0 = array.element(0);
  std::unique_ptr<Control> element = unpack_template(
      element0.cls(), array.name(),
      std::string_view(snapshots_).substr(array.snapshot_at_, array.snapshot_size_));
  // The element goes to the container element 0 had when the snapshot was taken, even if element 0
  // has been moved since. It must be set before adopt.
  element->container_ = array.design_container_;
  element->copy_handlers_from(element0);
  // The raw pointer is kept because adopt takes the ownership away.
  Control* loaded = element.get();
  adopt(std::move(element), index);
  array.insert(index, loaded);
  return *loaded;
}

// Records an offset and a size, not a pointer, because snapshots_ may reallocate as it grows. With
// 40 bytes stored and a template packing to 12, the array gets offset 40 and size 12.
void Form::take_snapshot(ControlArrayBase& array) {
  const Control& element0 = array.element(0);
  size_t at = snapshots_.size();
  pack_template(element0, snapshots_);
  array.snapshot_at_ = static_cast<uint32_t>(at);
  array.snapshot_size_ = static_cast<uint32_t>(snapshots_.size() - at);
  array.design_container_ = element0.container();
}

// Refuses a picture box that still has children, before anything is altered. The reference c is
// dangling once this returns, and the array's own element list is not touched here.
void Form::destroy(Control& c) {
  if (auto* box = dynamic_cast<PictureBox*>(&c)) {
    auto children = stacking_.find(box);
    if (children != stacking_.end()) {
      if (!children->second.empty()) {
        raise_invalid_procedure_call();
      }
      stacking_.erase(children);
    }
  }
  remove_from(stacking_[c.container_], &c);
  // Reported while the control still exists, since change_of reads its name, index and container.
  emit(change_of(Change::Kind::Destroy, c));
  auto owner = std::find_if(owned_.begin(), owned_.end(),
                            [&](const std::unique_ptr<Control>& p) { return p.get() == &c; });
  if (owner != owned_.end()) {
    owned_.erase(owner);
  }
}

void Form::move_to(Control& c, PictureBox* container) {
  if (container == c.container_) {
    return;
  }
  if (container != nullptr) {
    if (container->form_ != this) {
      runtime::raise_invalid_property_value();
    }
    // Walks outwards from the target to keep the tree free of cycles: moving A into B while B lies
    // in A reaches A on the second step and is refused. A box moved into itself is caught on the
    // first.
    for (const Control* box = container; box != nullptr; box = box->container_) {
      if (box == &c) {
        runtime::raise_invalid_property_value();
      }
    }
  }
  // The old container's list is found through c.container_, so this must precede the assignment.
  remove_from(stacking_[c.container_], &c);
  c.container_ = container;
  stacking_[container].push_back(&c);
  emit(change_of(Change::Kind::Reparent, c));
  emit_move(c, 0);
}

// Position 0 brings the control to the front, the end of the vector; any other value sends it to
// the back. A control already there causes no change.
void Form::restack(Control& c, int position) {
  std::vector<Control*>& siblings = stacking_[c.container_];
  // Calling back() or front() on an empty vector is undefined.
  if (siblings.empty()) {
    return;
  }
  if (position == 0) {
    if (siblings.back() == &c) {
      return;
    }
    remove_from(siblings, &c);
    siblings.push_back(&c);
  } else {
    if (siblings.front() == &c) {
      return;
    }
    remove_from(siblings, &c);
    siblings.insert(siblings.begin(), &c);
  }
  emit_move(c, position);
}

// One control moved to the front (0) or the back (1) of its container. Reporting only the move
// keeps drawing a window of thousands of controls linear; the full order is sent once, when the
// design-time stacking is set.
void Form::emit_move(const Control& c, int position) {
  Change change;
  change.kind = Change::Kind::ZOrder;
  change.id = c.id();
  if (c.container_ != nullptr) {
    change.container = c.container_->id();
  }
  change.position = position;
  emit(change);
}

void Form::emit_stacking(const PictureBox* container) {
  Change change;
  change.kind = Change::Kind::ZOrder;
  if (container != nullptr) {
    change.id = container->id();
    change.container = container->id();
  }
  change.whole_order = true;
  const std::vector<Control*>& children = stacking(container);
  change.order.reserve(children.size());
  for (const Control* c : children) {
    change.order.push_back(c->id());
  }
  emit(change);
}

void Form::release_spare_capacity() {
  owned_.shrink_to_fit();
  snapshots_.shrink_to_fit();
  for (auto& array : arrays_) {
    array->elements_.shrink_to_fit();
  }
  for (auto& [box, children] : stacking_) {
    children.shrink_to_fit();
  }
}

// For the names {"C", "A"} and a document stacked [A, B, C], the result is [B, C, A], with A in
// front. A repeated name counts at its first place. An unknown name, or a control inside a picture
// box, throws before the stacking is altered, though the snapshots are already renewed.
void Form::finish_design(const std::vector<std::string>& stacking_back_to_front) {
  // Taken afresh for every array, so that a snapshot a load took earlier leaves no bytes behind.
  snapshots_.clear();
  for (auto& array : arrays_) {
    take_snapshot(*array);
  }
  snapshots_.shrink_to_fit();

  std::vector<Control*> named;
  for (const std::string& name : stacking_back_to_front) {
    Control* c = find(name);
    if (c == nullptr || c->container_ != nullptr) {
      throw std::invalid_argument("no control on the document is named " + name);
    }
    if (std::find(named.begin(), named.end(), c) == named.end()) {
      named.push_back(c);
    }
  }
  std::vector<Control*>& document = stacking_[nullptr];
  std::vector<Control*> order;
  for (Control* c : document) {
    if (std::find(named.begin(), named.end(), c) == named.end()) {
      order.push_back(c);
    }
  }
  order.insert(order.end(), named.begin(), named.end());
  document = std::move(order);
  design_done_ = true;
  emit_stacking(nullptr);
}

Control* Form::find(std::string_view display_name) const {
  for (const auto& c : owned_) {
    if (c->display_name() == display_name) {
      return c.get();
    }
  }
  return nullptr;
}

Control* Form::find(int id) const {
  for (const auto& c : owned_) {
    if (c->id() == id) {
      return c.get();
    }
  }
  return nullptr;
}

ControlArrayBase* Form::array(std::string_view name) const {
  for (const auto& a : arrays_) {
    if (a->name() == name) {
      return a.get();
    }
  }
  return nullptr;
}

// The list is a copy, so loading a control while walking it is harmless to the walk; a pointer to
// a destroyed control still dangles.
std::vector<Control*> Form::controls() const {
  std::vector<Control*> all;
  all.reserve(owned_.size());
  for (const auto& c : owned_) {
    all.push_back(c.get());
  }
  return all;
}

// Looks up with find, as operator[] would add an entry. The reference is to the live list: it
// follows later moves and ends when destroy erases a box's entry.
const std::vector<Control*>& Form::stacking(const PictureBox* container) const {
  static const std::vector<Control*> kNone;
  auto it = stacking_.find(container);
  return it == stacking_.end() ? kNone : it->second;
}

void Form::message_box(const std::string& text) {
  Change change;
  change.kind = Change::Kind::MessageBox;
  change.text = text;
  change.title = kMessageBoxTitle;
  // Sent before the modal call, so the change is out even while the box is open or if the host
  // throws Cancelled.
  emit(change);
  host_->show_message_box(text, kMessageBoxTitle);
}

void Form::emit(const Change& change) {
  host_->on_change(change);
}

}  // namespace platform::forms
