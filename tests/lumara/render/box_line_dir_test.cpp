// Captioned boxes (rectangle, strip and caption label), lines and directory lists.

#include <gtest/gtest.h>

#include "lumara/render/row_kind_table.h"
#include "lumara/tabs/tab_row_views.h"
#include "platform/runtime/runtime_error.h"
#include "support/document_fixture.h"

namespace lumara::testing {
namespace {

class BoxLineDirTest : public DocumentFixture {
 protected:
  forms::Shape& shape(const char* name) { return control_as<forms::Shape>(name); }
  forms::Line& line(const char* name) { return control_as<forms::Line>(name); }
};

TEST_F(BoxLineDirTest, CaptionedBoxIsARectangleAStripAndALabel) {
  repo.add_window(1, 501, 100, 500, 50, 500);
  // Twelve characters, five of them two bytes long in UTF-8.
  repo.add_control(501, 14, 10, 30, 5, 105, "Größe/Äpfel!");
  view_form(1);
  ASSERT_TRUE(boxes().empty()) << boxes().front();

  auto& box = shape("Shape1(1)");
  EXPECT_TRUE(box.visible());
  // Shapes are placed from the main view's own position, which is not scaled: 100 + 10 * 15 = 250
  // here, and 50 + 5 * 15 = 125 for the left edge.
  EXPECT_EQ(box.top(), 250);
  EXPECT_EQ(box.height(), 300);
  EXPECT_EQ(box.left(), 125);
  EXPECT_EQ(box.width(), 1500);
  EXPECT_EQ(box.border_style(), 1);  // the template's outline
  EXPECT_EQ(box.fill_style(), 1);    // transparent

  auto& strip = shape("Shape1(2)");
  EXPECT_TRUE(strip.visible());
  // The strip starts 5 above the rectangle's top edge, 250 - 5, and 18 to the right of its left
  // edge, 125 + 18; the label starts 20 to the right.
  EXPECT_EQ(strip.top(), 245);
  EXPECT_EQ(strip.height(), 20);
  EXPECT_EQ(strip.left(), 143);
  // The width follows the number of characters, 12 * 6 = 72; counting the bytes of the UTF-8 text
  // would make it wider.
  EXPECT_EQ(strip.width(), 72);
  EXPECT_EQ(strip.draw_mode(), 13);
  EXPECT_EQ(strip.fill_style(), 0);
  EXPECT_EQ(strip.border_style(), 0);

  auto& label = control_as<forms::Label>("Label1(1)");
  EXPECT_TRUE(label.visible());
  EXPECT_EQ(label.top(), 245);
  EXPECT_EQ(label.height(), 20);
  EXPECT_EQ(label.left(), 145);
  EXPECT_EQ(label.width(), 72);
  EXPECT_EQ(label.caption(), "Größe/Äpfel!");

  const auto& stacking = form().stacking(&(*doc().controls().Picture1)(0));
  // The three stand in the stacking in the order in which the row draws them.
  ASSERT_EQ(stacking.size(), 3u);
  EXPECT_EQ(stacking[0], &box);
  EXPECT_EQ(stacking[1], &strip);
  EXPECT_EQ(stacking[2], &label);
  EXPECT_EQ(doc().members().main_counts.shape, 2);
  EXPECT_EQ(doc().members().main_counts.label, 1);
}

TEST_F(BoxLineDirTest, EmptyOrNullTitleGivesZeroWidthCaption) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 14, 1, 5, 1, 5, "");
  repo.add_control(501, 14, 1, 5, 1, 5, kNull);
  view_form(1);
  // Each box takes two shape indexes, so the strips are Shape1(2) and Shape1(4), and Shape1(3) is
  // the second rectangle, (5 - 1) * 15 = 60 wide. A null title counts as empty here and does not
  // end the call as a null coordinate does.
  for (const char* name : {"Shape1(2)", "Shape1(4)", "Label1(1)", "Label1(2)"}) {
    EXPECT_EQ(control(name).width(), 0) << name;
  }
  EXPECT_EQ(control("Label1(2)").caption(), "");
  EXPECT_EQ(control("Shape1(3)").width(), 60);
}

TEST_F(BoxLineDirTest, CaptionLabelsShareTheLabelNumberingWithKindZero) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 0, 1, 2, 1, 2, "first");
  repo.add_control(501, 0, 1, 2, 1, 2, "second");
  repo.add_control(501, 14, 1, 5, 1, 5, "box");
  repo.add_control(501, 0, 1, 2, 1, 2, "fourth");
  view_form(1);
  // The box comes third and takes the next free label index, so the plain label after it moves on
  // to 4.
  EXPECT_EQ(control("Label1(3)").caption(), "box");
  EXPECT_EQ(control("Label1(4)").caption(), "fourth");
  EXPECT_EQ(doc().members().main_counts.label, 4);
}

// A failure while the caption label is placed leaves the rectangle and the strip shown.
TEST_F(BoxLineDirTest, FailureAtTheCaptionLabelKeepsWhatWasDone) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 14, 1, 5, 1, 5, "box");
  view_form(1);
  doc().members().main_counts.shape = 10;  // the next box uses Shape1(11) and Shape1(12)
  doc().members().main_counts.label = 0;   // and asks for Label1(1), which is loaded already
  render::View view = tabs::main_view(doc().state());
  repository::ControlRow row;
  row.type = 14;
  row.bottom_c = 4;
  row.right_c = 4;
  row.title = "again";
  repository::Session& call = session();
  // The row is rendered directly because view_form would reset the counters set above and turn the
  // error into a message box.
  EXPECT_THROW(render::render_row(view, row, render::read_factors(form()), call),
               platform::runtime::RuntimeError);
  EXPECT_TRUE(control("Shape1(11)").visible());
  EXPECT_TRUE(control("Shape1(12)").visible());
  // The counter went from 0 to 1 although the load failed: it is advanced before the element is
  // loaded.
  EXPECT_EQ(doc().members().main_counts.label, 1);
  EXPECT_EQ(control("Label1(1)").caption(), "box");
}

TEST_F(BoxLineDirTest, LineRunsToOnePixelAboveTheBottomRightCorner) {
  repo.add_window(1, 501, 0, 100, 0, 200);
  repo.add_control(501, 19, 10, 11, 5, 105);
  repo.add_control(501, 19, 10, 20, 5, 5);
  view_form(1);
  auto& horizontal = line("Line1(1)");
  EXPECT_TRUE(horizontal.visible());
  EXPECT_EQ(horizontal.x1(), 75);
  EXPECT_EQ(horizontal.y1(), 150);
  // The right edge is taken as it is, 105 * 15 = 1575, and only the bottom is drawn back by a
  // pixel: (11 - 1) * 15 = 150, equal to y1, which makes the line horizontal.
  EXPECT_EQ(horizontal.x2(), 1575);
  EXPECT_EQ(horizontal.y2(), 150);
  auto& vertical = line("Line1(2)");
  EXPECT_EQ(vertical.x1(), vertical.x2());
  // (20 - 1) * 15 = 285.
  EXPECT_EQ(vertical.y2(), 285);
}

TEST_F(BoxLineDirTest, LineIsOffsetByTheMainView) {
  repo.add_window(1, 501, 100, 200, 50, 200);
  repo.add_control(501, 19, 10, 11, 5, 105);
  view_form(1);
  auto& l = line("Line1(1)");
  // 100 + 10 * 15 = 250; likewise x2 is 50 + 105 * 15 = 1625. As with the boxes, the view's offset
  // is added unscaled.
  EXPECT_EQ(l.y1(), 250);
  EXPECT_EQ(l.y2(), 250);
  EXPECT_EQ(l.x1(), 125);
  EXPECT_EQ(l.x2(), 1625);
}

TEST_F(BoxLineDirTest, LineWithLowestBottomOverflowsAndStaysHidden) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  // Taking one pixel from -32768 leaves the signed 16-bit range before any scaling.
  repo.add_control(501, 19, 10, -32768, 5, 105);
  view_form(1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Error Overflow"});
  auto& l = line("Line1(1)");
  EXPECT_FALSE(l.visible());
  // The start point is already set when the end point overflows. The line is made visible only
  // after both, so it stays loaded, counted and hidden.
  EXPECT_EQ(l.y1(), 150);
  EXPECT_EQ(doc().members().main_counts.line, 1);
}

TEST_F(BoxLineDirTest, DirectoryListIsOnlyPlaced) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  // Title, name and vlink are filled in to show that this kind uses none of them; only the four
  // coordinates matter, as in (10 - 2) * 15 = 120 for the height.
  repo.add_control(501, 26, 2, 10, 3, 20, "title", "name", "vlink");
  view_form(1);
  auto& dir = control_as<forms::DirListBox>("Dir1(1)");
  EXPECT_TRUE(dir.visible());
  EXPECT_EQ(dir.top(), 30);
  EXPECT_EQ(dir.height(), 120);
  EXPECT_EQ(dir.left(), 45);
  EXPECT_EQ(dir.width(), 255);
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace lumara::testing
