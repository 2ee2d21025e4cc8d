// The headless host's copy of the control tree, rebuilt from the change stream alone, must say
// exactly what the document's own controls say after drawing, switching pages and scrolling.

#include <map>

#include <gtest/gtest.h>

#include "host/shared/control_tree.h"
#include "support/document_fixture.h"

namespace lumara::testing {
namespace {

// Draws a window, lets the test act on it, then replays the recorded changes into an empty
// ControlTree and holds the result against the live form. The same tree is then written out as
// creates and rebuilt once more, so both ways of filling a tree are checked.
class ControlTreeReplayTest : public DocumentFixture {
 protected:
  // The constructor runs before the test body, so the tabbed window is in the repository by the
  // time view_form draws.
  ControlTreeReplayTest() { repo.add_tabbed_window(); }

  // Call this last: it replays what site.changes() holds at that moment, from the first change on,
  // into a tree that starts empty.
  void expect_tree_matches_document() {
    host::shared::ControlTree tree;
    for (const platform::forms::Change& change : site.changes()) {
      tree.apply(change);
    }
    expect_matches(tree);
  }

  void expect_matches(const host::shared::ControlTree& tree) {
    std::vector<platform::forms::Control*> live = form().controls();
    std::vector<const host::shared::ControlEntry*> copied = tree.controls();
    // The loop below indexes both lists with the same i, so a difference in size has to end the
    // check here. Pairing by position also makes the order of the controls part of the comparison.
    ASSERT_EQ(copied.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
      const platform::forms::Control& control = *live[i];
      const host::shared::ControlEntry& entry = *copied[i];
      SCOPED_TRACE(control.display_name());
      EXPECT_EQ(entry.display_name(), control.display_name());
      EXPECT_EQ(entry.cls, control.cls());
      EXPECT_EQ(entry.props.unpack(), control.properties());
      // The form links a control to its container by pointer, the copy by id. An empty optional
      // stands for a control lying directly on the document.
      std::optional<int> container;
      if (control.container()) {
        container = control.container()->id();
      }
      EXPECT_EQ(entry.container, container);
    }
    // The null entry stands for the document itself, so its own stacking is compared along with
    // that of each picture box.
    std::vector<const platform::forms::PictureBox*> containers = {nullptr};
    for (platform::forms::Control* control : live) {
      if (auto* box = dynamic_cast<platform::forms::PictureBox*>(control)) {
        containers.push_back(box);
      }
    }
    for (const platform::forms::PictureBox* box : containers) {
      std::vector<int> order;
      for (const platform::forms::Control* c : form().stacking(box)) {
        order.push_back(c->id());
      }
      std::optional<int> id;
      if (box) {
        id = box->id();
      }
      EXPECT_EQ(tree.stacking_of(id), order) << (box ? box->display_name() : "the document");
    }
    expect_creates_rebuild(tree);
  }

  // A page that comes back is given the tree as creates: drawn in order they must give the
  // same controls and, in every container, the document's own stacking.
  void expect_creates_rebuild(const host::shared::ControlTree& tree) {
    std::vector<platform::forms::Change> creates = tree.as_creates();
    host::shared::ControlTree rebuilt;
    std::map<int, std::vector<int>> stacking;  // container (0: document) -> back to front
    for (const platform::forms::Change& c : creates) {
      ASSERT_EQ(c.kind, platform::forms::Change::Kind::Create);
      // Checked before the change is applied: a create that names a container still to come could
      // not be drawn by a page working through the list in order.
      if (c.container) {
        EXPECT_NE(rebuilt.find(*c.container), nullptr) << "container first";
      }
      rebuilt.apply(c);
      stacking[c.container.value_or(0)].push_back(c.id);
    }
    EXPECT_EQ(rebuilt.controls().size(), tree.controls().size());
    // Matched by id, not by position, because the creates follow the stacking, which may differ
    // from the order in which the controls were made.
    for (const host::shared::ControlEntry* entry : tree.controls()) {
      const host::shared::ControlEntry* copy = rebuilt.find(entry->id);
      ASSERT_NE(copy, nullptr) << entry->display_name();
      EXPECT_EQ(copy->props, entry->props) << entry->display_name();
      EXPECT_EQ(copy->container, entry->container) << entry->display_name();
    }
    for (const auto& [container, order] : stacking) {
      const platform::forms::PictureBox* box =
          container == 0 ? nullptr
                         : dynamic_cast<const platform::forms::PictureBox*>(form().find(container));
      std::vector<int> expected;
      for (const platform::forms::Control* c : form().stacking(box)) {
        expected.push_back(c->id());
      }
      EXPECT_EQ(order, expected) << "container " << container;
    }
  }
};

TEST_F(ControlTreeReplayTest, AfterDrawingAWindowWithATabbedPage) {
  view_form(1);
  ASSERT_EQ(boxes(), std::vector<std::string>{});
  expect_tree_matches_document();
}

// The scroll bar moves while tab 1 is current and tab 0 is then chosen again, so the stream holds
// settings that later ones overrule. The replay has to end at the last state.
TEST_F(ControlTreeReplayTest, AfterSwitchingPagesAndScrolling) {
  view_form(1);
  auto& tabs = control_as<platform::forms::TabControl>("SSTab1(0)");
  tabs.set_tab(1);
  control_as<platform::forms::ScrollBar>("HScroll1").set_value(300);
  tabs.set_tab(0);
  ASSERT_EQ(boxes(), std::vector<std::string>{});
  expect_tree_matches_document();
}

}  // namespace
}  // namespace lumara::testing
