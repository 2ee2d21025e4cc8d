#pragma once
// The document tessaly: its members (in declaration order), its design-time controls and the
// procedures and handlers that every other folder of lumara/ implements.

#include <cstdint>
#include <string>

#include "platform/component/site.h"
#include "platform/forms/form.h"

namespace lumara {

namespace forms = platform::forms;

class ITessaly;

// The document's members. All start at 0 or empty.
struct Members {
  int16_t label1_count = 0, command1_count = 0, text1_count = 0, grid1_count = 0, combo1_count = 0,
          check1_count = 0, list1_count = 0, option1_count = 0, line1_count = 0, dir1_count = 0,
          shape1_count = 0, tab1_count = 0;
  int16_t label2_count = 0, command2_count = 0, text2_count = 0, grid2_count = 0, combo2_count = 0,
          check2_count = 0, list2_count = 0, option2_count = 0, line2_count = 0, dir2_count = 0,
          shape2_count = 0, tab2_count = 0;
  std::string conn_str;
  std::string tab_error;
  int32_t cur_rc_objid = 0;
};

// The design-time controls, all on the document itself and hidden.
struct DesignControls {
  forms::ControlArray<forms::PictureBox>* Picture1 = nullptr;
  forms::ControlArray<forms::PictureBox>* Picture2 = nullptr;
  forms::ScrollBar* HScroll1 = nullptr;
  forms::ScrollBar* VScroll1 = nullptr;
  forms::CommandButton* Command0 = nullptr;
  forms::CommandButton* Command3 = nullptr;
  forms::ControlArray<forms::TextBox>* Text1 = nullptr;
  forms::ControlArray<forms::Label>* Label1 = nullptr;
  forms::ControlArray<forms::CommandButton>* Command1 = nullptr;
  forms::ControlArray<forms::CheckBox>* Check1 = nullptr;
  forms::ControlArray<forms::ComboBox>* Combo1 = nullptr;
  forms::ControlArray<forms::ListBox>* List1 = nullptr;
  forms::ControlArray<forms::OptionButton>* Option1 = nullptr;
  forms::ControlArray<forms::DataGrid>* DataGrid1 = nullptr;
  forms::ControlArray<forms::Shape>* Shape1 = nullptr;
  forms::ControlArray<forms::Line>* Line1 = nullptr;
  forms::ControlArray<forms::DirListBox>* Dir1 = nullptr;
  forms::ControlArray<forms::TabControl>* SSTab1 = nullptr;
  forms::ControlArray<forms::Label>* Label2 = nullptr;
  forms::ControlArray<forms::TextBox>* Text2 = nullptr;
  forms::ControlArray<forms::CommandButton>* Command2 = nullptr;
  forms::ControlArray<forms::CheckBox>* Check2 = nullptr;
  forms::ControlArray<forms::ComboBox>* Combo2 = nullptr;
  forms::ControlArray<forms::ListBox>* List2 = nullptr;
  forms::ControlArray<forms::OptionButton>* Option2 = nullptr;
  forms::ControlArray<forms::DataGrid>* DataGrid2 = nullptr;
  forms::ControlArray<forms::Shape>* Shape2 = nullptr;
  forms::ControlArray<forms::Line>* Line2 = nullptr;
  forms::ControlArray<forms::DirListBox>* Dir2 = nullptr;
  forms::ControlArray<forms::TabControl>* SSTab2 = nullptr;
};

class Document {
 public:
  // Makes the form with every design-time control (shell/design_time_controls.cpp) and wires
  // the handlers. self is the document's own interface, for calls through it.
  Document(platform::component::Site& site, ITessaly& self);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  platform::component::Site& site() const { return *site_; }
  forms::Form& form() { return form_; }
  ITessaly& self() const { return *self_; }

  Members m;
  DesignControls c;

  // Public method bodies (called by the interface object).
  int16_t view_form(int32_t form_objid, int32_t rc_objid, const std::string& user_name,
                    const std::string& password, const std::string& db_type,
                    const std::string& db_server, const std::string& db_name);  // render/
  // Private procedures.
  void set_scroll_bars();                 // render/scroll_bars.cpp
  void client_area_changed();             // render/scroll_bars.cpp
  void view_tab_form(int32_t window_id);  // tabs/view_tab_form.cpp

  // Event handlers.
  void startup();                                          // shell/launch.cpp
  void Command0_Click();                                   // shell/test_panel.cpp
  void Command3_Click();                                   // shell/test_panel.cpp
  void HScroll1_Change();                                  // render/scroll_bars.cpp
  void VScroll1_Change();                                  // render/scroll_bars.cpp
  void SSTab1_Click(int16_t index, int16_t previous_tab);  // tabs/tab_switch.cpp

 private:
  platform::component::Site* site_;
  ITessaly* self_;
  forms::Form form_;
};

}  // namespace lumara
