/*
 * Checks the stream of changes a form sends to its host, using a design form whose host records
 * them. One test covers the changes made while the form is built, one follows a control from load
 * to unload through the JSON it produces, and one covers message boxes. Order and count matter as
 * much as content, since the receiver applies the changes one after another.
 */
#include <gtest/gtest.h>

#include "design_form.h"

namespace platform::forms::testing {
namespace {

TEST(ChangeStream, DesignTimeCreatesEveryControlThenTheDocumentStacking) {
  DesignForm d;
  std::vector<Control*> all = d.form.controls();
  // One Create for each control plus a single ZOrder at the end. Fatal, as the loop indexes the
  // changes.
  ASSERT_EQ(d.host.changes.size(), all.size() + 1);
  for (size_t i = 0; i < all.size(); ++i) {
    const Change& c = d.host.changes[i];
    EXPECT_EQ(c.kind, Change::Kind::Create);
    EXPECT_EQ(c.id, all[i]->id());
    EXPECT_EQ(c.props, all[i]->properties());
  }
  EXPECT_EQ(d.host.changes.back().kind, Change::Kind::ZOrder);
}

TEST(ChangeStream, ASmallSequenceInOrderAsTheBrowserSeesIt) {
  DesignForm d;
  // Drops the design-time changes, so the indexes below start with the loaded label.
  d.host.changes.clear();
  PictureBox& view = d.picture1(0);
  Label& label = d.label1.load(1);
  // Kept because the label is unloaded before the comparisons, and its reference must not be used
  // after that.
  const int id = label.id();
  label.set_container(&view);
  label.set_top(150);
  // Sets the value it already has and must send nothing: nine calls, load and unload included,
  // would otherwise not fit the eight expected changes, as set_container alone sends two.
  label.set_top(150);
  label.set_caption("Name");
  label.set_visible(true);
  view.refresh();
  d.label1.unload(1);

  std::vector<nlohmann::json> changes = d.host.take_json();
  ASSERT_EQ(changes.size(), 8u);
  EXPECT_EQ(changes[0],
            nlohmann::json::parse(R"({"op":"create","id":)" + std::to_string(id) +
                                  R"(,"name":"Label1","index":1,"cls":"Label","container":null,
      "props":{"Caption":"Label1","Height":255,"Left":2640,"Tag":"","Top":600,"Visible":false,"Width":975}})"));
  EXPECT_EQ(changes[1], nlohmann::json({{"op", "reparent"}, {"id", id}, {"container", view.id()}}));
  EXPECT_EQ(
      changes[2],
      nlohmann::json({{"op", "zorder"}, {"container", view.id()}, {"id", id}, {"position", 0}}));
  EXPECT_EQ(changes[3],
            nlohmann::json({{"op", "set"}, {"id", id}, {"prop", "Top"}, {"value", 150}}));
  EXPECT_EQ(changes[4]["prop"], "Caption");
  EXPECT_EQ(changes[5],
            nlohmann::json({{"op", "set"}, {"id", id}, {"prop", "Visible"}, {"value", true}}));
  EXPECT_EQ(changes[6], nlohmann::json({{"op", "refresh"}, {"id", view.id()}}));
  EXPECT_EQ(changes[7], nlohmann::json({{"op", "destroy"}, {"id", id}}));
  // Compares the text itself. The JSON library sorts keys by name, so id comes before op whatever
  // the order of insertion.
  EXPECT_EQ(changes[3].dump(),
            R"({"id":)" + std::to_string(id) + R"(,"op":"set","prop":"Top","value":150})");
}

TEST(MessageBox, ReportedBeforeTheHostShowsItAndCancellationPassesThrough) {
  DesignForm d;
  d.host.changes.clear();
  d.form.message_box("Form not found");
  ASSERT_EQ(d.host.boxes.size(), 1u);
  EXPECT_EQ(d.host.boxes[0], std::make_pair(std::string("Form not found"), std::string("lumara")));
  EXPECT_EQ(d.host.boxes_seen_by_then, 1u);
  EXPECT_EQ(
      change_json(d.host.changes[0]),
      nlohmann::json({{"op", "message_box"}, {"text", "Form not found"}, {"title", "lumara"}}));

  d.host.cancel_boxes = true;
  // The host's cancellation must leave message_box as the same exception, not be swallowed or
  // turned into another error.
  EXPECT_THROW(d.form.message_box("Error x"), Cancelled);
}

}  // namespace
}  // namespace platform::forms::testing
