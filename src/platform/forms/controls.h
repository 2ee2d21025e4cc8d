#pragma once
// The fifteen control classes. Each keeps only what it adds to Control.

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/runtime/value.h"

namespace platform::forms {

// A control with a Caption (Label, CommandButton, CheckBox, OptionButton).
template <ControlClass C>
class CaptionControl : public Control {
 public:
  explicit CaptionControl(std::string name, std::string caption = {});
  const std::string& caption() const override { return caption_; }
  void set_caption(std::string v) override;
  PropertyList properties() const override;

 protected:
  void restore(Property p, PropertyValue v) override;

 private:
  std::string caption_;
};

// A control with a Text (TextBox, ComboBox, ListBox). A list box takes any Text even with an
// empty list (nothing is selected then).
template <ControlClass C>
class TextControl : public Control {
 public:
  explicit TextControl(std::string name, std::string text = {});
  const std::string& text() const override { return text_; }
  void set_text(std::string v) override;
  PropertyList properties() const override;

 protected:
  void restore(Property p, PropertyValue v) override;

 private:
  std::string text_;
};

class PictureBox : public Control {
 public:
  explicit PictureBox(std::string name);
  void refresh();  // repaint now
};

class CommandButton : public CaptionControl<ControlClass::CommandButton> {
 public:
  using CaptionControl::CaptionControl;
  std::function<void()> on_click;

 protected:
  void copy_handlers_from(const Control& other) override;
};

using Label = CaptionControl<ControlClass::Label>;
using TextBox = TextControl<ControlClass::TextBox>;
using ComboBox = TextControl<ControlClass::ComboBox>;
using ListBox = TextControl<ControlClass::ListBox>;

class CheckBox : public CaptionControl<ControlClass::CheckBox> {
 public:
  using CaptionControl::CaptionControl;
  int value() const { return value_; }
  void set_value(int v);  // 0 unchecked, 1 checked, 2 grayed; else refused
  PropertyList properties() const override;

 protected:
  void restore(Property p, PropertyValue v) override;

 private:
  int value_ = 0;
};

class OptionButton : public CaptionControl<ControlClass::OptionButton> {
 public:
  using CaptionControl::CaptionControl;
  bool value() const { return value_; }
  // Selecting one clears the other option buttons of the same container.
  void set_value(bool v);
  PropertyList properties() const override;

 protected:
  void restore(Property p, PropertyValue v) override;

 private:
  bool value_ = false;
};

class ScrollBar : public Control {
 public:
  ScrollBar(ControlClass cls, std::string name);  // HScrollBar or VScrollBar
  int16_t value() const { return value_; }
  int16_t max() const { return max_; }
  int16_t min() const { return 0; }
  int16_t small_change() const { return small_change_; }
  int16_t large_change() const { return large_change_; }
  // Value must lie between 0 and Max (either order); a new value raises on_change at once.
  void set_value(int16_t v);
  void set_max(int16_t v);           // any 16-bit value; Value is kept within the new range
  void set_small_change(int32_t v);  // 1..32767, else refused
  void set_large_change(int32_t v);  // 1..32767, else refused
  std::function<void()> on_change;
  PropertyList properties() const override;

 protected:
  void copy_handlers_from(const Control& other) override;
  void restore(Property p, PropertyValue v) override;

 private:
  int16_t value_ = 0, max_ = 32767, small_change_ = 1, large_change_ = 1;
};

class TabControl : public Control {
 public:
  static constexpr int kDispTabs = 2;
  static constexpr int kDispTabsPerRow = 1;
  static constexpr int kDispTab = 4;
  static constexpr int kDispCaption = -518;
  static constexpr int kDispStored = 9;

  explicit TabControl(std::string name);  // three tabs "Tab 0", "Tab 1", "Tab 2"
  int16_t tabs() const { return static_cast<int16_t>(captions_.size()); }
  int16_t tabs_per_row() const { return tabs_per_row_; }
  int16_t tab() const { return tab_; }
  const std::vector<std::string>& captions() const { return captions_; }

  // Growing the number of tabs keeps existing captions and names new ones "Tab k"; fewer
  // than 1 is refused; a current tab beyond the new count moves to the last tab, raising no
  // click.
  void set_tabs(int16_t n);
  void set_tabs_per_row(int16_t n);  // at least 1
  // 0 .. tabs-1, else refused. A different value raises on_click(index, previous) at once.
  void set_tab(int16_t t);
  void set_current_caption(std::string c);

  // Properties by dispatch id (2, 1, 4, -518, 9); an unknown id is refused.
  void set_property(int dispid, const runtime::Value& v);
  runtime::Value get_property(int dispid) const;

  std::function<void(int16_t index, int16_t previous_tab)> on_click;
  PropertyList properties() const override;

 protected:
  void copy_handlers_from(const Control& other) override;
  void restore(Property p, PropertyValue v) override;

 private:
  std::vector<std::string> captions_;
  int16_t tabs_per_row_ = 3;
  int16_t tab_ = 0;
  int32_t stored_ = 0;
};

class DataGrid : public Control {
 public:
  explicit DataGrid(std::string name);

  class Columns {
   public:
    // Inserts a new column at position (0..count); returns it. Out of range is refused (9).
    // Change a column through the setters below: they report it, the reference does not.
    GridColumn& add(int16_t position);
    // Inserts columns at position (0..count) in their order, reported as one change; refused
    // as add and the setters refuse (nothing is inserted then).
    void insert(int16_t position, std::vector<GridColumn> columns);
    // The column at position; out of range is refused (9 "Subscript out of range").
    GridColumn& item(int16_t position);
    int16_t count() const { return static_cast<int16_t>(columns_.size()); }
    void set_caption(int16_t position, std::string c);
    void set_width(int16_t position, float w);    // any finite value
    void set_alignment(int16_t position, int a);  // 0..2, else refused (380)
    const std::vector<GridColumn>& all() const { return columns_; }

   private:
    friend class DataGrid;
    explicit Columns(DataGrid& grid) : grid_(&grid) {}
    void changed() const;
    DataGrid* grid_;
    std::vector<GridColumn> columns_;
  };

  Columns& columns() { return columns_; }
  const Columns& columns() const { return columns_; }
  PropertyList properties() const override;

 protected:
  void restore(Property p, PropertyValue v) override;

 private:
  Columns columns_;
};

class Shape : public Control {
 public:
  explicit Shape(std::string name);  // BorderStyle 1, DrawMode 13, FillStyle 1 (transparent)
  int border_style() const { return border_style_; }
  int draw_mode() const { return draw_mode_; }
  int fill_style() const { return fill_style_; }
  void set_border_style(int v);  // 0..6
  void set_draw_mode(int v);     // 1..16
  void set_fill_style(int v);    // 0..7; 0 = solid in the container's back colour
  PropertyList properties() const override;

 protected:
  void restore(Property p, PropertyValue v) override;

 private:
  int border_style_ = 1, draw_mode_ = 13, fill_style_ = 1;
};

class Line : public Control {
 public:
  Line(std::string name, float x1, float y1, float x2, float y2);
  float x1() const { return x1_; }
  float y1() const { return y1_; }
  float x2() const { return x2_; }
  float y2() const { return y2_; }
  void set_x1(float v);
  void set_y1(float v);
  void set_x2(float v);
  void set_y2(float v);
  PropertyList properties() const override;  // no Left/Top/Width/Height
 protected:
  void restore(Property p, PropertyValue v) override;

 private:
  float x1_, y1_, x2_, y2_;
};

class DirListBox : public Control {
 public:
  explicit DirListBox(std::string name);
  // The directory shown and its sub-directories (names, sorted), as the host's settings name
  // it; read once when the form takes the control. No directory set, or one that cannot be
  // read, shows an empty list.
  const std::string& path() const { return path_; }
  const std::vector<std::string>& entries() const { return entries_; }
  PropertyList properties() const override;

 private:
  friend class Form;
  void show_directory(const std::string& dir);
  std::string path_;
  std::vector<std::string> entries_;
};

}  // namespace platform::forms
