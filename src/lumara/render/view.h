#pragma once
// A View names what a renderer draws into: the main view (arrays ...1, counters from 0,
// container Picture1(0)) or a tab page (arrays ...2, counters from 1, container Picture2(0)).
// Both are always offset by Picture1(0)'s current Top and Left.

#include <cstdint>
#include <memory>

#include "lumara/shell/document.h"

namespace platform::data {
class Connection;
class Recordset;
}  // namespace platform::data

namespace lumara::render {

struct View {
  Document* doc = nullptr;
  bool is_page = false;
  forms::PictureBox* container = nullptr;  // Picture1(0) or Picture2(0)
  forms::PictureBox* main_view = nullptr;  // Picture1(0): the offset of every position

  forms::ControlArray<forms::Label>* labels = nullptr;
  forms::ControlArray<forms::TextBox>* texts = nullptr;
  forms::ControlArray<forms::CommandButton>* commands = nullptr;
  forms::ControlArray<forms::CheckBox>* checks = nullptr;
  forms::ControlArray<forms::ComboBox>* combos = nullptr;
  forms::ControlArray<forms::ListBox>* lists = nullptr;
  forms::ControlArray<forms::OptionButton>* options = nullptr;
  forms::ControlArray<forms::DataGrid>* grids = nullptr;
  forms::ControlArray<forms::Shape>* shapes = nullptr;
  forms::ControlArray<forms::Line>* lines = nullptr;
  forms::ControlArray<forms::DirListBox>* dirs = nullptr;
  forms::ControlArray<forms::TabControl>* tabs = nullptr;

  int16_t* label_count = nullptr;
  int16_t* text_count = nullptr;
  int16_t* command_count = nullptr;
  int16_t* check_count = nullptr;
  int16_t* combo_count = nullptr;
  int16_t* list_count = nullptr;
  int16_t* option_count = nullptr;
  int16_t* grid_count = nullptr;
  int16_t* shape_count = nullptr;
  int16_t* line_count = nullptr;
  int16_t* dir_count = nullptr;
  int16_t* tab_count = nullptr;
};

View main_view(Document& doc);
View page_view(Document& doc);

// The screen factors of one renderer call.
struct Factors {
  int16_t x = 15;
  int16_t y = 15;
};
// Reads the screen's twips per pixel and rounds each to a 16-bit integer, halves to even.
Factors read_factors(const forms::Form& form);

// What a renderer call owns: its open connection and the value-item record set that its grid
// rows share (made at the first grid row, released when the call ends).
struct RenderCall {
  Document* doc = nullptr;
  platform::data::Connection* connection = nullptr;
  std::unique_ptr<platform::data::Recordset> value_items;
  RenderCall();
  ~RenderCall();
  RenderCall(RenderCall&&) noexcept;
  RenderCall& operator=(RenderCall&&) noexcept;
};

}  // namespace lumara::render
