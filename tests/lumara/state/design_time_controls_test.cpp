// The document right after creation: every design-time control, in order, with its class,
// place, caption or text, hidden and on the document; the stacking; the members at zero.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/document_fixture.h"

namespace lumara {
namespace {

using forms::ControlClass;
using testing::DocumentFixture;

// Expected state of one control. The caption and text are optional because an unset one is not
// compared, so a row can leave out what the test should not check; an empty string is compared, as
// in the list box rows.
struct DesignCase {
  const char* name;
  ControlClass cls;
  float left, top, width, height;
  std::optional<const char*> caption = std::nullopt;
  std::optional<const char*> text = std::nullopt;
};

// Built on the first call and shared by reference after that. Row order is part of the
// expectation: the first test compares row i with control i, so a new design-time control needs
// its row at the same position. The stacking test also takes its expected count, 30, from here.
const std::vector<DesignCase>& design_table() {
  static const std::vector<DesignCase> table = {
      {"Picture1(0)", ControlClass::PictureBox, 1920, 120, 615, 495},
      {"Picture2(0)", ControlClass::PictureBox, 1920, 720, 615, 495},
      {"HScroll1", ControlClass::HScrollBar, 120, 3600, 1575, 255},
      {"VScroll1", ControlClass::VScrollBar, 4800, 1440, 255, 1335},
      {"Command0", ControlClass::CommandButton, 120, 120, 975, 255, "BaseLine"},
      {"Command3", ControlClass::CommandButton, 120, 360, 975, 255, "Custom"},
      {"Text1(0)", ControlClass::TextBox, 1200, 120, 1335, 285, std::nullopt, "Text1"},
      {"Label1(0)", ControlClass::Label, 2640, 600, 975, 255, "Label1"},
      {"Command1(0)", ControlClass::CommandButton, 2640, 120, 975, 255, "Command1"},
      {"Check1(0)", ControlClass::CheckBox, 2640, 1680, 975, 255, "Check1"},
      {"Combo1(0)", ControlClass::ComboBox, 2640, 2040, 975, 315, std::nullopt, "Combo1"},
      {"List1(0)", ControlClass::ListBox, 2640, 960, 495, 255, std::nullopt, ""},
      {"Option1(0)", ControlClass::OptionButton, 120, 2160, 855, 255, "Option1"},
      {"DataGrid1(0)", ControlClass::DataGrid, 120, 1320, 975, 735},
      {"Shape1(0)", ControlClass::Shape, 120, 720, 735, 375},
      {"Line1(0)", ControlClass::Line, 0, 0, 0, 0},
      {"Dir1(0)", ControlClass::DirListBox, 120, 2880, 975, 540},
      {"SSTab1(0)", ControlClass::TabControl, 2640, 2400, 1845, 495},
      {"Label2(0)", ControlClass::Label, 3720, 600, 975, 255, "Label2"},
      {"Text2(0)", ControlClass::TextBox, 3720, 1320, 615, 285, std::nullopt, "Text2"},
      {"Command2(0)", ControlClass::CommandButton, 3720, 120, 975, 255, "Command2"},
      {"Check2(0)", ControlClass::CheckBox, 3720, 1680, 975, 255, "Check2"},
      {"Combo2(0)", ControlClass::ComboBox, 3720, 2040, 975, 315, std::nullopt, "Combo2"},
      {"List2(0)", ControlClass::ListBox, 3720, 960, 495, 255, std::nullopt, ""},
      {"Option2(0)", ControlClass::OptionButton, 1200, 2160, 855, 255, "Option2"},
      {"DataGrid2(0)", ControlClass::DataGrid, 1200, 1320, 975, 735},
      {"Shape2(0)", ControlClass::Shape, 1080, 720, 735, 375},
      {"Line2(0)", ControlClass::Line, 0, 0, 0, 0},
      {"Dir2(0)", ControlClass::DirListBox, 1200, 2880, 975, 540},
      {"SSTab2(0)", ControlClass::TabControl, 2640, 3000, 1845, 495},
  };
  return table;
}

using DesignTimeControlsTest = DocumentFixture;

TEST_F(DesignTimeControlsTest, EveryControlInOrderWithItsClassPlaceAndText) {
  std::vector<forms::Control*> controls = form().controls();
  const auto& table = design_table();
  // Must stop the test on a mismatch, since the loop uses one index for both vectors and would run
  // past the end of a shorter control list.
  ASSERT_EQ(controls.size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const DesignCase& expected = table[i];
    const forms::Control& c = *controls[i];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(c.display_name(), expected.name);
    EXPECT_EQ(c.cls(), expected.cls);
    EXPECT_FALSE(c.visible());
    EXPECT_EQ(c.container(), nullptr);
    // The zeros in the rows for lines are fillers and are not compared; a line is described by its
    // two end points, which the next test checks.
    if (expected.cls != ControlClass::Line) {
      EXPECT_EQ(c.left(), expected.left);
      EXPECT_EQ(c.top(), expected.top);
      EXPECT_EQ(c.width(), expected.width);
      EXPECT_EQ(c.height(), expected.height);
    }
    if (expected.caption) {
      EXPECT_EQ(c.caption(), *expected.caption);
    }
    if (expected.text) {
      EXPECT_EQ(c.text(), *expected.text);
    }
  }
}

// Ends are compared as x1, y1, x2, y2. Both lines lie flat at y 480 and are 840 long: 3480 - 2640
// and 4560 - 3720.
TEST_F(DesignTimeControlsTest, LinesRunBetweenTheirDesignTimeEnds) {
  auto& line1 = (*doc().controls().main.lines)(0);
  EXPECT_EQ(std::vector<float>({line1.x1(), line1.y1(), line1.x2(), line1.y2()}),
            std::vector<float>({2640, 480, 3480, 480}));
  auto& line2 = (*doc().controls().page.lines)(0);
  EXPECT_EQ(std::vector<float>({line2.x1(), line2.y1(), line2.x2(), line2.y2()}),
            std::vector<float>({3720, 480, 4560, 480}));
}

// The captions are compared as a whole list, so an extra or missing tab fails too.
TEST_F(DesignTimeControlsTest, TabControlsStartWithThreeTabs) {
  for (auto* tabs : {doc().controls().main.tabs, doc().controls().page.tabs}) {
    EXPECT_EQ((*tabs)(0).captions(), std::vector<std::string>({"Tab 0", "Tab 1", "Tab 2"}));
  }
}

// Compares addresses, so a pointer to a different control of the same class would fail. Array
// members are dereferenced and indexed with 0 to reach the element; HScroll1 and Command3 point at
// the control itself.
TEST_F(DesignTimeControlsTest, PointersNameTheirControls) {
  const state::DocumentControls& c = doc().controls();
  EXPECT_EQ(&(*c.Picture1)(0), find("Picture1(0)"));
  EXPECT_EQ(c.HScroll1, find("HScroll1"));
  EXPECT_EQ(c.Command3, find("Command3"));
  EXPECT_EQ(&(*c.main.texts)(0), find("Text1(0)"));
  EXPECT_EQ(&(*c.page.tabs)(0), find("SSTab2(0)"));
  EXPECT_EQ(&(*c.page.dirs)(0), find("Dir2(0)"));
}

TEST_F(DesignTimeControlsTest, ScrollBarsAndTestPanelLieInFrontOfTheViews) {
  std::vector<std::string> back_to_front;
  // The controls lying on the document come back to front, so the last entry, VScroll1, is the
  // frontmost.
  for (const forms::Control* c : form().stacking(nullptr)) {
    back_to_front.push_back(c->display_name());
  }
  const std::vector<std::string> front = {"Picture1(0)", "SSTab1(0)", "Picture2(0)",
                                          "SSTab2(0)",   "Command0",  "Command3",
                                          "Text1(0)",    "HScroll1",  "VScroll1"};
  // Guards the iterator arithmetic below: with fewer than nine controls the tail would start
  // before the beginning of the vector. With 30 controls it starts at index 21.
  ASSERT_EQ(back_to_front.size(), design_table().size());
  std::vector<std::string> tail(back_to_front.end() - static_cast<long>(front.size()),
                                back_to_front.end());
  EXPECT_EQ(tail, front);
  // The templates that are never shown lie behind, in the order they were made.
  EXPECT_EQ(back_to_front.front(), "Label1(0)");
}

// The 27 members are 24 counters, one for each of twelve kinds in two views, plus conn_str,
// tab_error and cur_rc_objid. The JSON type of a value decides whether it must be empty or zero.
TEST_F(DesignTimeControlsTest, MembersStartAtZeroOrEmpty) {
  std::string text;
  ASSERT_EQ(harness().document_object().members_json(&text), platform::component::kOk);
  auto members = nlohmann::json::parse(text);
  EXPECT_EQ(members.size(), 27u);
  for (auto& [name, value] : members.items()) {
    SCOPED_TRACE(name);
    if (value.is_string()) {
      EXPECT_EQ(value, "");
    } else {
      EXPECT_EQ(value, 0);
    }
  }
}

}  // namespace
}  // namespace lumara
