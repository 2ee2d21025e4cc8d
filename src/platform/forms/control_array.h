#pragma once
// A control array: element 0 is the design-time template; load(i) creates element i from the
// snapshot of the template's design-time properties taken when the document was made, kept
// packed in the form's store of them (packed_template.h).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/control.h"

namespace platform::forms {

class ControlArrayBase {
 public:
  // The array of element0, which it holds from then on (element 0 is never unloaded).
  explicit ControlArrayBase(Control& element0) : element0_(&element0) {}
  virtual ~ControlArrayBase() = default;

  const std::string& name() const { return element0_->name(); }
  // The element with index i; a missing one is refused (340).
  Control& element(int16_t i) const;
  bool loaded(int16_t i) const { return lookup(i) != nullptr; }
  // Creates element i, hidden, in front of its siblings; an index already loaded is refused
  // (360), a negative index too (340).
  Control& load(int16_t i);
  // Removes element i; a missing index is refused (340). Element 0 cannot be unloaded (362),
  // nor can a picture box that still holds controls (5): its children would lose their place.
  void unload(int16_t i);
  int16_t count() const { return static_cast<int16_t>(elements_.size() + 1); }

 private:
  friend class Form;
  using Element = std::pair<int16_t, Control*>;
  // The first loaded element whose index is i or more.
  std::vector<Element>::const_iterator lower_bound(int16_t i) const;
  Control* lookup(int16_t i) const;
  // Adds element i (1 or more), which is not loaded.
  void insert(int16_t i, Control* element);
  Form& form() const { return *element0_->form(); }

  // Element 0 is kept apart from the loaded ones and gives the array its name and form: most
  // arrays never load an element, and then the array holds no list at all.
  Control* element0_;
  // The loaded elements, sorted by index. Elements are mostly loaded in rising order, so adding
  // one is an append; finding one is a search of one contiguous run, not a walk through
  // scattered tree nodes.
  std::vector<Element> elements_;
  // Where the snapshot load copies lies in the form's store; the form takes it, with the
  // template's container at that moment, once the document is made (a load before that takes
  // it first).
  static constexpr uint32_t kNoSnapshot = UINT32_MAX;
  uint32_t snapshot_at_ = kNoSnapshot;
  uint32_t snapshot_size_ = 0;
  PictureBox* design_container_ = nullptr;
};

template <typename T>
class ControlArray : public ControlArrayBase {
 public:
  using ControlArrayBase::ControlArrayBase;
  T& operator()(int16_t i) const { return static_cast<T&>(element(i)); }
  T& load(int16_t i) { return static_cast<T&>(ControlArrayBase::load(i)); }
};

}  // namespace platform::forms
