/*
 * Puts changes into a ChangeBatcher and reads back the JSON of the batches that come out. A batch
 * leaves it in two ways: add returns the waiting one when the new change finds no room, and flush
 * returns whatever is left. Each record is an array led by its kind: 0 create, 1 set, 2 reparent,
 * 3 whole stacking, 4 stacking move; container 0 is the document. Within one batch, changes are
 * folded together as long as the page ends up with the same picture.
 */
#include "host/web/change_batcher.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "caption_change.h"

namespace host::web {
namespace {

using fixtures::caption;
using nlohmann::json;
using platform::forms::Change;
using platform::forms::Property;

json changes_of(const Batch& batch) {
  return json::parse(batch.text)["changes"];
}

TEST(ChangeBatcherTest, KeepsChangesInOrderAndNumbersBatches) {
  ChangeBatcher batcher(size_t{64} * 1024);
  // With nothing waiting, flush gives no batch and uses up no number, so the first real batch
  // below is still 1.
  EXPECT_FALSE(batcher.flush().has_value());
  EXPECT_FALSE(batcher.add(caption(1, 3)).has_value());
  EXPECT_FALSE(batcher.add(caption(2, 3)).has_value());
  Batch first = *batcher.flush();
  EXPECT_EQ(first.number, 1);
  json j = json::parse(first.text);
  EXPECT_EQ(j["type"], "batch");
  EXPECT_EQ(j["batch"], 1);
  EXPECT_EQ(j["changes"], json::parse(R"([[1,1,6,"xxx"],[1,2,6,"xxx"]])"));
  EXPECT_FALSE(j.contains("more"));
  EXPECT_TRUE(batcher.empty());
  batcher.add(caption(3, 1));
  EXPECT_EQ(batcher.flush()->number, 2);
}

TEST(ChangeBatcherTest, NoBatchPassesTheLimitUnlessOneChangeDoes) {
  const size_t limit = 4096;
  ChangeBatcher batcher(limit);
  std::vector<Batch> batches;
  int changes = 0;
  for (int id = 1; id <= 200; ++id) {
    // The returned batch holds the changes before this one; the caption just passed in waits for
    // the next batch.
    if (auto full = batcher.add(caption(id, 100))) {
      batches.push_back(*full);
    }
  }
  if (auto last = batcher.flush()) {
    batches.push_back(*last);
  }
  // The texts alone come to 200 * 100 = 20,000 characters, more than four batches of 4096 (16,384)
  // can hold, so at least five are needed.
  ASSERT_GT(batches.size(), 4u);
  int expected_id = 1;
  // Taken by reference, because the check of "more" recognises the last batch by its address,
  // which a copy would not share.
  for (const Batch& batch : batches) {
    EXPECT_LE(batch.text.size(), limit);
    // Every batch closed for want of room says more follow; the flushed last one does not.
    EXPECT_EQ(json::parse(batch.text).value("more", false), &batch != &batches.back());
    for (const auto& change : changes_of(batch)) {
      // The expected id runs on across batches, so a change lost, repeated or swapped where one
      // batch ends and the next begins is noticed.
      EXPECT_EQ(change[1], expected_id++);
      ++changes;
    }
  }
  EXPECT_EQ(changes, 200);

  batcher.add(caption(1, 10));
  // The large caption cannot fit under the limit at all. Adding it closes the batch with caption
  // 1, and it then travels alone in a batch that is over the limit.
  std::optional<Batch> before_big = batcher.add(caption(2, 10000));
  ASSERT_TRUE(before_big.has_value());
  EXPECT_EQ(changes_of(*before_big).size(), 1u);
  EXPECT_EQ(json::parse(before_big->text)["more"], true);
  Batch big = *batcher.flush();
  EXPECT_GT(big.text.size(), limit);
  EXPECT_EQ(changes_of(big).size(), 1u);
  EXPECT_FALSE(json::parse(big.text).contains("more"));
}

// The values are those of a new label, so they add nothing to the record: create(1, std::nullopt)
// becomes [0,1,5,"Label1",1,0], which ends with the container.
Change create(int id, std::optional<int> container) {
  Change c;
  c.kind = Change::Kind::Create;
  c.id = id;
  c.name = "Label1";
  c.index = id;
  c.cls = platform::forms::ControlClass::Label;
  c.container = container;
  c.props = platform::forms::PropertyList(
      {{Property::Left, 0.0f}, {Property::Visible, false}, {Property::Caption, std::string()}});
  return c;
}

Change stacking(std::optional<int> container, std::vector<int> order) {
  Change c;
  c.kind = Change::Kind::ZOrder;
  c.container = container;
  c.whole_order = true;
  c.order = std::move(order);
  return c;
}

// Position 0 moves the control to the front of the container, 1 to the back.
Change moved(std::optional<int> container, int id, int position) {
  Change c;
  c.kind = Change::Kind::ZOrder;
  c.container = container;
  c.id = id;
  c.position = position;
  return c;
}

Change reparent(int id, std::optional<int> container) {
  Change c;
  c.kind = Change::Kind::Reparent;
  c.id = id;
  c.container = container;
  return c;
}

// Borrows the kind and id from caption and replaces both the property and its value.
Change visible(int id) {
  Change c = caption(id, 0);
  c.prop = Property::Visible;
  c.value = true;
  return c;
}

TEST(ChangeBatcherTest, OneBatchCarriesOnlyTheFinalStateOfWhatItTouches) {
  ChangeBatcher batcher(size_t{64} * 1024);
  batcher.add(create(1, std::nullopt));
  batcher.add(stacking(std::nullopt, {1}));
  batcher.add(create(2, 1));
  batcher.add(stacking(1, {2}));
  batcher.add(caption(2, 3));
  batcher.add(visible(2));
  batcher.add(create(3, 1));
  // Takes the place of the earlier order {2} for container 1. It has to stand after the create of
  // 3, which it names.
  batcher.add(stacking(1, {2, 3}));
  batcher.add(caption(3, 5));
  json changes = changes_of(*batcher.flush());
  // A label's values: Left, Top, Width, Height, Visible, Caption, Tag; the trailing ones a new
  // label has are left out.
  EXPECT_EQ(changes, json::parse(R"([[0,1,5,"Label1",1,0],[3,0,[1]],
                                     [0,2,5,"Label1",2,1,0,0,0,0,1,"xxx"],
                                     [0,3,5,"Label1",3,1,0,0,0,0,0,"xxxxx"],[3,1,[2,3]]])"))
      << "only the latest stacking of a container, after the controls it names";

  // In the next batch the controls exist already: settings stay settings, the last one wins.
  batcher.add(caption(3, 1));
  batcher.add(caption(2, 1));
  // The newer text goes where the first caption of control 3 stood, so the record for 3 still
  // comes before those for 2.
  batcher.add(caption(3, 2));
  batcher.add(visible(2));
  changes = changes_of(*batcher.flush());
  EXPECT_EQ(changes, json::parse(R"([[1,3,6,"xx"],[1,2,6,"x"],[1,2,4,true]])"));
}

TEST(ChangeBatcherTest, StackingMovesKeepTheirOrderAndOnlyTheLastMoveOfAControl) {
  ChangeBatcher batcher(size_t{64} * 1024);
  batcher.add(moved(1, 2, 0));
  batcher.add(moved(1, 3, 0));
  // Cancels the first move of 2. The record that stays is the later one, after the move of 3, so 3
  // goes to the front and then 2 to the back.
  batcher.add(moved(1, 2, 1));
  batcher.add(moved(std::nullopt, 2, 0));  // another container
  EXPECT_EQ(changes_of(*batcher.flush()), json::parse("[[4,1,3,0],[4,1,2,1],[4,0,2,0]]"));

  // A whole order makes every stacking change of its container before it moot.
  batcher.add(moved(1, 2, 0));
  batcher.add(stacking(1, {3, 2}));
  batcher.add(moved(1, 3, 0));
  batcher.add(moved(1, 3, 0));  // in front already
  EXPECT_EQ(changes_of(*batcher.flush()), json::parse("[[3,1,[3,2]],[4,1,3,0]]"));
}

// A loaded element is created where its template lies and then moved into its box: one
// record creates it there, unless the stacking of either container changed in between.
TEST(ChangeBatcherTest, AControlMovedRightAfterItsCreationIsCreatedInItsNewContainer) {
  ChangeBatcher batcher(size_t{64} * 1024);
  batcher.add(create(5, std::nullopt));
  batcher.add(caption(5, 2));
  batcher.add(reparent(5, 1));
  batcher.add(moved(1, 5, 0));
  // Control 6 has no settings of its own, so its single record ends with the new container, 1.
  batcher.add(create(6, std::nullopt));
  batcher.add(reparent(6, 1));
  batcher.add(moved(1, 6, 0));
  EXPECT_EQ(changes_of(*batcher.flush()),
            json::parse(R"([[0,5,5,"Label1",5,1,0,0,0,0,0,"xx"],[0,6,5,"Label1",6,1]])"));

  // Another control went into the box in between: the move must stay, or 7 would lie behind 8.
  batcher.add(create(7, std::nullopt));
  // A create puts its control in front of those already in the container, so the order of the
  // creates decides the stacking.
  batcher.add(create(8, 1));
  batcher.add(reparent(7, 1));
  batcher.add(moved(1, 7, 0));
  EXPECT_EQ(changes_of(*batcher.flush()),
            json::parse(R"([[0,7,5,"Label1",7,0],[0,8,5,"Label1",8,1],[2,7,1],[4,1,7,0]])"));

  // The old container's stacking changed after the creation: it stays where it was made.
  batcher.add(create(9, std::nullopt));
  batcher.add(moved(std::nullopt, 9, 1));
  batcher.add(reparent(9, 1));
  batcher.add(moved(1, 9, 0));
  EXPECT_EQ(changes_of(*batcher.flush()),
            json::parse(R"([[0,9,5,"Label1",9,0],[4,0,9,1],[2,9,1],[4,1,9,0]])"));
}

// The creates are counted while they are short, and the captions folded into them make them longer
// afterwards. The limit has to hold for the grown records too.
TEST(ChangeBatcherTest, FoldingNeverGrowsABatchPastTheLimit) {
  const size_t limit = 2048;
  ChangeBatcher batcher(limit);
  std::vector<Batch> batches;
  for (int id = 1; id <= 30; ++id) {
    batcher.add(create(id, std::nullopt));
  }
  for (int id = 1; id <= 30; ++id) {
    if (auto full = batcher.add(caption(id, 100))) {
      batches.push_back(*full);
    }
  }
  // There is something to flush here, since add keeps the change it was last given.
  batches.push_back(*batcher.flush());
  // 30 captions of 100 characters make 3000, which cannot fit into one batch of 2048.
  ASSERT_GT(batches.size(), 1u);
  for (const Batch& batch : batches) {
    EXPECT_LE(batch.text.size(), limit);
  }
}

// The batcher does not take a message box in: add returns nothing and the batcher stays empty, so
// the box has to reach the page by another way.
TEST(ChangeBatcherTest, MessageBoxesTravelOnTheirOwn) {
  ChangeBatcher batcher(size_t{64} * 1024);
  Change box;
  box.kind = Change::Kind::MessageBox;
  box.text = "Form not found";
  box.title = "lumara";
  EXPECT_FALSE(batcher.add(box).has_value());
  EXPECT_TRUE(batcher.empty());
}

}  // namespace
}  // namespace host::web
