#pragma once
// The document's state as a plain record: its form with every design-time control, and its
// members. Every layer of lumara/ works on this record; none of them owns it.

#include <cstdint>
#include <string>

#include "lumara/state/view_controls.h"
#include "platform/component/site.h"
#include "platform/forms/form.h"

namespace lumara::state {

// The design-time controls, all on the document itself and hidden.
struct DocumentControls {
  forms::ControlArray<forms::PictureBox>* Picture1 = nullptr;  // the main view
  forms::ControlArray<forms::PictureBox>* Picture2 = nullptr;  // the page container
  forms::ScrollBar* HScroll1 = nullptr;
  forms::ScrollBar* VScroll1 = nullptr;
  forms::CommandButton* Command0 = nullptr;  // the test panel's buttons
  forms::CommandButton* Command3 = nullptr;
  ViewControls main;  // Label1 ... SSTab1; Text1(0) is also the test panel's input
  ViewControls page;  // Label2 ... SSTab2
};

// The document's members. All start at 0 or empty.
struct DocumentMembers {
  ViewCounters main_counts;  // label1_count ... tab1_count
  ViewCounters page_counts;  // label2_count ... tab2_count
  std::string conn_str;
  std::string tab_error;
  int32_t cur_rc_objid = 0;
};

struct DocumentState {
  // Makes the form on the site with every design-time control (design_time_controls.cpp).
  explicit DocumentState(platform::component::Site& site);
  DocumentState(const DocumentState&) = delete;
  DocumentState& operator=(const DocumentState&) = delete;

  platform::component::Site& site;
  forms::Form form;
  DocumentControls controls;
  DocumentMembers members;
};

}  // namespace lumara::state
