/*
 * Feeds hand-made changes to a ControlTree and checks what it then reports: the JSON dump, lookups
 * by id and by name, the stacking in each container and the creates that would rebuild it. Small
 * builders make one change each, and the fixture begins with three controls on the document, ids 1
 * to 3. The two tests with a table of steps run their rows against one tree that is not reset in
 * between. Each row therefore builds on the rows before it, and one that is added or moved alters
 * what the later ones must expect.
 */
#include "host/shared/control_tree.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using host::shared::ControlTree;
using platform::forms::Change;
using platform::forms::ControlClass;
using platform::forms::Property;
using platform::forms::PropertyValue;

// Left 0 and Visible false go along with each create, so a test can tell a value that came with
// the create from one that a later change set.
Change create(int id, std::string name, std::optional<int> index, ControlClass cls,
              std::optional<int> container = std::nullopt) {
  Change c;
  c.kind = Change::Kind::Create;
  c.id = id;
  c.name = std::move(name);
  c.index = index;
  c.cls = cls;
  c.container = container;
  c.props = platform::forms::PropertyList({{Property::Left, 0.0f}, {Property::Visible, false}});
  return c;
}

Change set(int id, Property prop, PropertyValue value) {
  Change c;
  c.kind = Change::Kind::Set;
  c.id = id;
  c.prop = prop;
  c.value = std::move(value);
  return c;
}

// Carries no position: a control that changes its container ends up in front there. An empty
// container puts it back on the document.
Change reparent(int id, std::optional<int> container) {
  Change c;
  c.kind = Change::Kind::Reparent;
  c.id = id;
  c.container = container;
  return c;
}

Change destroy(int id) {
  Change c;
  c.kind = Change::Kind::Destroy;
  c.id = id;
  return c;
}

// Position 0 is the front and 1 the back. With 2, 3, 4, 1 from back to front, move(4,
// std::nullopt, 1) gives 4, 2, 3, 1.
Change move(int id, std::optional<int> container, int position) {
  Change c;
  c.kind = Change::Kind::ZOrder;
  c.id = id;
  c.container = container;
  c.position = position;
  return c;
}

// Lists the ids from back to front and names no single control, so id keeps its default.
Change whole_order(std::optional<int> container, std::vector<int> order) {
  Change c;
  c.kind = Change::Kind::ZOrder;
  c.container = container;
  c.whole_order = true;
  c.order = std::move(order);
  return c;
}

// Gives the display names in the order of the dump, so one comparison covers both which controls
// are there and where they stand. A null index leaves the bare name, as in HScroll1, while index 0
// still counts and gives Picture1(0).
std::vector<std::string> names(const nlohmann::json& dump) {
  std::vector<std::string> out;
  for (const auto& control : dump) {
    std::string name = control["name"];
    if (!control["index"].is_null()) {
      name += "(" + std::to_string(int(control["index"])) + ")";
    }
    out.push_back(name);
  }
  return out;
}

class ControlTreeTest : public ::testing::Test {
 protected:
  // Later tests rely on these ids and on this order: 1 is the box that controls are moved into,
  // and Label1(0) stands at position 2 of the dump.
  void SetUp() override {
    tree.apply(create(1, "Picture1", 0, ControlClass::PictureBox));
    tree.apply(create(2, "HScroll1", std::nullopt, ControlClass::HScrollBar));
    tree.apply(create(3, "Label1", 0, ControlClass::Label));
  }
  ControlTree tree;
};

TEST_F(ControlTreeTest, DumpsEveryControlWithItsNameIndexClassAndContainer) {
  tree.apply(create(4, "Label1", 1, ControlClass::Label));
  tree.apply(reparent(4, 1));
  tree.apply(set(4, Property::Caption, std::string("Customer no.")));
  tree.apply(set(4, Property::Left, 150.0f));

  nlohmann::json dump = tree.to_json();
  ASSERT_EQ(names(dump),
            (std::vector<std::string>{"Picture1(0)", "HScroll1", "Label1(0)", "Label1(1)"}));
  EXPECT_TRUE(dump[1]["index"].is_null());
  EXPECT_EQ(dump[1]["class"], "HScrollBar");
  EXPECT_TRUE(dump[1]["container"].is_null());
  EXPECT_EQ(dump[3]["index"], 1);
  EXPECT_EQ(dump[3]["class"], "Label");
  EXPECT_EQ(dump[3]["container"], "Picture1(0)");
  EXPECT_EQ(dump[3]["props"]["Caption"], "Customer no.");
  // The value was set as the float 150.0f; the JSON library compares integers and floats by their
  // numeric value, so 150 matches.
  EXPECT_EQ(dump[3]["props"]["Left"], 150);
  EXPECT_EQ(dump[3]["props"]["Visible"], false);  // from the Create change, untouched since
}

TEST_F(ControlTreeTest, UnloadedElementsDisappearAndReloadedOnesComeLast) {
  tree.apply(create(4, "Label1", 2, ControlClass::Label, 1));
  tree.apply(create(5, "Label1", 3, ControlClass::Label, 1));
  tree.apply(destroy(4));
  // Same name and index as the unloaded control 4 but a new id. The lookup by name must now lead
  // to 6, and the element stands after Label1(3), although its index is lower.
  tree.apply(create(6, "Label1", 2, ControlClass::Label, 1));

  EXPECT_EQ(names(tree.to_json()), (std::vector<std::string>{"Picture1(0)", "HScroll1", "Label1(0)",
                                                             "Label1(3)", "Label1(2)"}));
  EXPECT_EQ(tree.find(4), nullptr);
  ASSERT_NE(tree.find("Label1(2)"), nullptr);
  EXPECT_EQ(tree.find("Label1(2)")->id, 6);
}

TEST_F(ControlTreeTest, MovingBackToTheDocumentClearsTheContainer) {
  tree.apply(reparent(3, 1));
  EXPECT_EQ(tree.to_json()[2]["container"], "Picture1(0)");
  tree.apply(reparent(3, std::nullopt));
  EXPECT_TRUE(tree.to_json()[2]["container"].is_null());
}

TEST_F(ControlTreeTest, ChangesForUnknownControlsAndStackingLeaveTheTreeAsItIs) {
  nlohmann::json before = tree.to_json();
  tree.apply(set(99, Property::Caption, std::string("x")));
  tree.apply(reparent(99, 1));
  tree.apply(destroy(99));
  Change stacking;
  stacking.kind = Change::Kind::ZOrder;
  stacking.whole_order = true;
  // This does turn the document's stacking round from 1, 2, 3, but the dump lists controls in the
  // order of their creation and so stays the same.
  stacking.order = {3, 2, 1};
  tree.apply(stacking);
  Change box;
  box.kind = Change::Kind::MessageBox;
  box.text = "Form not found";
  box.title = "lumara";
  tree.apply(box);
  EXPECT_EQ(tree.to_json(), before);
}

// Each step's change, then the stacking of the document (0) and of Picture1(0) (1), back to
// front, and the order in which the whole tree would be created again.
TEST_F(ControlTreeTest, StackingFollowsCreatesMovesReparentsAndUnloads) {
  struct Step {
    const char* what;
    Change change;
    std::vector<int> document, picture, creates;
  };
  // In the creates column a box comes before what lies in it, and each container runs from back to
  // front: 4, 3, 1 on the document and 2 in box 1 give 4, 3, 1, 2. A create for an id that is
  // still live takes the control out and puts it in front, so 2, 4 becomes 4, 2. Unloading box 1
  // also takes away the controls inside it.
  const std::vector<Step> steps{
      {"a new control lies in front",
       create(4, "Label1", 1, ControlClass::Label),
       {1, 2, 3, 4},
       {},
       {1, 2, 3, 4}},
      {"to the front", move(1, std::nullopt, 0), {2, 3, 4, 1}, {}, {2, 3, 4, 1}},
      {"the front one to the front", move(1, std::nullopt, 0), {2, 3, 4, 1}, {}, {2, 3, 4, 1}},
      {"to the back", move(4, std::nullopt, 1), {4, 2, 3, 1}, {}, {4, 2, 3, 1}},
      {"the back one to the back", move(4, std::nullopt, 1), {4, 2, 3, 1}, {}, {4, 2, 3, 1}},
      {"into a container, in front there", reparent(2, 1), {4, 3, 1}, {2}, {4, 3, 1, 2}},
      {"a second one in front of it", reparent(4, 1), {3, 1}, {2, 4}, {3, 1, 2, 4}},
      {"moved in a container it is not in", move(3, 1, 1), {3, 1}, {2, 4}, {3, 1, 2, 4}},
      {"the back one of a container to the front", move(2, 1, 0), {3, 1}, {4, 2}, {3, 1, 4, 2}},
      {"a whole order, unknown ids left out",
       whole_order(1, {2, 99, 4}),
       {3, 1},
       {2, 4},
       {3, 1, 2, 4}},
      {"the middle one unloaded", destroy(3), {1}, {2, 4}, {1, 2, 4}},
      {"created again where it was",
       create(2, "HScroll1", std::nullopt, ControlClass::HScrollBar, 1),
       {1},
       {4, 2},
       {1, 4, 2}},
      {"the container unloaded", destroy(1), {}, {}, {}},
      {"a new one on an empty document", create(5, "Label1", 5, ControlClass::Label), {5}, {}, {5}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    tree.apply(step.change);
    EXPECT_EQ(tree.stacking_of(std::nullopt), step.document);
    // Also asked after control 1 has been unloaded, when the answer must be an empty list.
    EXPECT_EQ(tree.stacking_of(1), step.picture);
    std::vector<int> creates;
    for (const Change& c : tree.as_creates()) {
      creates.push_back(c.id);
    }
    EXPECT_EQ(creates, step.creates);
  }
}

// The ids a document gives rise as it makes controls, but a change stream may bring a lower one
// or one again; and unloads pile up until the tree drops them. Each step's change, then the ids
// of the live controls in creation order: each must be found by its id, the unloaded ones not.
TEST_F(ControlTreeTest, ControlsAreFoundWhateverOrderTheirIdsComeIn) {
  struct Step {
    const char* what;
    std::vector<Change> changes;
    std::vector<int> live;
    std::vector<int> gone;
  };
  // Both ends are included, so labels(12, 12) makes a single control. The id doubles as the index,
  // which keeps the display names apart.
  auto labels = [](int from, int to) {
    std::vector<Change> out;
    for (int id = from; id <= to; ++id) {
      out.push_back(create(id, "Label1", id, ControlClass::Label));
    }
    return out;
  };
  // The range may cover ids that are already gone: unloads(1, 40) meets only six live controls,
  // and the other changes must do nothing.
  auto unloads = [](int from, int to) {
    std::vector<Change> out;
    for (int id = from; id <= to; ++id) {
      out.push_back(destroy(id));
    }
    return out;
  };
  std::vector<int> many{1, 2, 3};
  for (int id = 4; id <= 40; ++id) {
    many.push_back(id);
  }
  // Creating 12 after 40 breaks the rising order of ids, so a search that counts on sorted ids
  // would miss one of them. The gone column holds samples, not the full set of unloaded ids.
  const std::vector<Step> steps{
      {"many more, rising", labels(4, 40), many, {}},
      {"most unloaded, so the tree is compacted", unloads(5, 39), {1, 2, 3, 4, 40}, {5, 20, 39}},
      {"a lower id than the last", labels(12, 12), {1, 2, 3, 4, 40, 12}, {5, 39}},
      {"an unloaded id again, last",
       {destroy(2), create(2, "HScroll1", std::nullopt, ControlClass::HScrollBar)},
       {1, 3, 4, 40, 12, 2},
       {5}},
      {"the rest unloaded", unloads(1, 40), {}, {1, 2, 12, 40}},
      {"rising again after all were unloaded", labels(50, 52), {50, 51, 52}, {1, 12}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (const Change& change : step.changes) {
      tree.apply(change);
    }
    std::vector<int> live;
    for (const host::shared::ControlEntry* entry : tree.controls()) {
      live.push_back(entry->id);
    }
    EXPECT_EQ(live, step.live);
    for (int id : step.live) {
      const host::shared::ControlEntry* entry = tree.find(id);
      ASSERT_NE(entry, nullptr) << id;
      EXPECT_EQ(entry->id, id);
    }
    for (int id : step.gone) {
      EXPECT_EQ(tree.find(id), nullptr) << id;
    }
    // Every one lies on the document; the stacking lists link the live ones only.
    std::vector<int> stacked = tree.stacking_of(std::nullopt);
    // live has been compared in creation order by now and may be sorted. Only membership counts
    // here, yet an id linked twice would still show, as the lists would differ in length.
    std::sort(stacked.begin(), stacked.end());
    std::sort(live.begin(), live.end());
    EXPECT_EQ(stacked, live);
  }
}

}  // namespace
