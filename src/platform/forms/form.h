#pragma once
// The document's form: owns every control, the control arrays, the stacking of each container,
// and talks to the host (screen, client area, message box, change stream).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form_host.h"

namespace platform::forms {

class Form {
 public:
  explicit Form(FormHost& host);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Design time: a single control or element 0 of an array, lying on the document, hidden.
  // Controls are kept in the order they are added (the dump lists them so).
  template <typename T>
  T& add_single(std::unique_ptr<T> control) {
    T& c = *control;
    adopt(std::move(control), std::nullopt);
    return c;
  }
  template <typename T>
  ControlArray<T>& add_array(std::unique_ptr<T> element0) {
    auto array = std::make_unique<ControlArray<T>>(*element0);
    ControlArray<T>& a = *array;
    register_array(std::move(array), std::move(element0));
    return a;
  }

  // Ends design time: takes every array's template snapshot and sets the document's stacking
  // from back to front (names as display names; controls not named lie behind, in order).
  void finish_design(const std::vector<std::string>& stacking_back_to_front);

  // Gives back the room the form's lists of controls grew past their size. A document keeps its
  // form for as long as it is open, and most of what a drawing grew them to is never filled;
  // called between two runs of the document's code (it moves what the lists hold).
  void release_spare_capacity();

  // "Label1(3)", "Label1(0)", "HScroll1"; nullptr when there is none.
  Control* find(std::string_view display_name) const;
  Control* find(int id) const;
  ControlArrayBase* array(std::string_view name) const;

  // Every live control: design-time ones first, then loaded elements in load order.
  std::vector<Control*> controls() const;
  // The children of a container (nullptr = the document), back to front.
  const std::vector<Control*>& stacking(const PictureBox* container) const;

  float twips_per_pixel_x() const { return host_->twips_per_pixel_x(); }
  float twips_per_pixel_y() const { return host_->twips_per_pixel_y(); }
  float client_width() const { return host_->client_width(); }
  float client_height() const { return host_->client_height(); }

  // Modal box, OK only, title "lumara".
  void message_box(const std::string& text);

  FormHost& host() const { return *host_; }

 private:
  friend class Control;
  friend class ControlArrayBase;
  friend class PictureBox;
  void adopt(std::unique_ptr<Control> c, std::optional<int16_t> index);
  void register_array(std::unique_ptr<ControlArrayBase> array, std::unique_ptr<Control> element0);
  Control& load_element(ControlArrayBase& array, int16_t index);
  // Packs the array's template at the end of the store of snapshots.
  void take_snapshot(ControlArrayBase& array);
  void destroy(Control& c);
  void emit(const Change& change);
  void move_to(Control& c, PictureBox* container);
  void restack(Control& c, int position);
  void emit_stacking(const PictureBox* container);
  void emit_move(const Control& c, int position);

  FormHost* host_;
  int next_id_ = 1;
  std::vector<std::unique_ptr<Control>> owned_;  // in creation order
  std::vector<std::unique_ptr<ControlArrayBase>> arrays_;
  std::unordered_map<const PictureBox*, std::vector<Control*>> stacking_;
  // Every array's packed snapshot, one after the other: one block for the whole form.
  std::string snapshots_;
  bool design_done_ = false;
};

}  // namespace platform::forms
