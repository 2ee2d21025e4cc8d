#include "host/web/change_batcher.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "caption_change.h"

namespace host::web {
namespace {

using fixtures::caption;
using platform::forms::Change;

TEST(ChangeBatcherTest, KeepsChangesInOrderAndNumbersBatches) {
  ChangeBatcher batcher(64 * 1024);
  EXPECT_EQ(batcher.flush(), std::nullopt);
  EXPECT_EQ(batcher.add(caption(1, 3)), std::nullopt);
  EXPECT_EQ(batcher.add(caption(2, 3)), std::nullopt);
  std::string first = *batcher.flush();
  EXPECT_EQ(batch_number_of(first), 1);
  nlohmann::json j = nlohmann::json::parse(first);
  EXPECT_EQ(j["type"], "batch");
  ASSERT_EQ(j["changes"].size(), 2u);
  EXPECT_EQ(j["changes"][0]["id"], 1);
  EXPECT_EQ(j["changes"][1]["id"], 2);
  EXPECT_TRUE(batcher.empty());
  batcher.add(caption(3, 1));
  EXPECT_EQ(batch_number_of(*batcher.flush()), 2);
}

TEST(ChangeBatcherTest, NoBatchPassesTheLimitUnlessOneChangeDoes) {
  const size_t limit = 4096;
  ChangeBatcher batcher(limit);
  std::vector<std::string> batches;
  int changes = 0;
  for (int id = 1; id <= 200; ++id) {
    if (auto full = batcher.add(caption(id, 100))) batches.push_back(*full);
  }
  if (auto last = batcher.flush()) batches.push_back(*last);
  ASSERT_GT(batches.size(), 4u);
  int expected_id = 1;
  for (const std::string& batch : batches) {
    EXPECT_LE(batch.size(), limit);
    nlohmann::json parsed = nlohmann::json::parse(batch);
    for (const auto& change : parsed["changes"]) {
      EXPECT_EQ(change["id"], expected_id++);
      ++changes;
    }
  }
  EXPECT_EQ(changes, 200);

  batcher.add(caption(1, 10));
  std::optional<std::string> before_big = batcher.add(caption(2, 10000));
  ASSERT_TRUE(before_big.has_value());
  EXPECT_EQ(nlohmann::json::parse(*before_big)["changes"].size(), 1u);
  std::string big = *batcher.flush();
  EXPECT_GT(big.size(), limit);
  EXPECT_EQ(nlohmann::json::parse(big)["changes"].size(), 1u);
}

Change create(int id, std::optional<int> container) {
  Change c;
  c.kind = Change::Kind::Create;
  c.id = id;
  c.name = "Label1";
  c.index = id;
  c.cls = platform::forms::ControlClass::Label;
  c.container = container;
  c.value = {{"Caption", ""}, {"Visible", false}, {"Left", 0}};
  return c;
}

Change stacking(std::optional<int> container, std::vector<int> order) {
  Change c;
  c.kind = Change::Kind::ZOrder;
  c.container = container;
  c.value = std::move(order);
  return c;
}

Change moved(std::optional<int> container, int id, int position) {
  Change c;
  c.kind = Change::Kind::ZOrder;
  c.container = container;
  c.value = {{"id", id}, {"position", position}};
  return c;
}

Change visible(int id) {
  Change c = caption(id, 0);
  c.prop = "Visible";
  c.value = true;
  return c;
}

nlohmann::json changes_of(const std::string& batch) {
  return nlohmann::json::parse(batch)["changes"];
}

TEST(ChangeBatcherTest, OneBatchCarriesOnlyTheFinalStateOfWhatItTouches) {
  ChangeBatcher batcher(64 * 1024);
  batcher.add(create(1, std::nullopt));
  batcher.add(stacking(std::nullopt, {1}));
  batcher.add(create(2, 1));
  batcher.add(stacking(1, {2}));
  batcher.add(caption(2, 3));
  batcher.add(visible(2));
  batcher.add(create(3, 1));
  batcher.add(stacking(1, {2, 3}));
  batcher.add(caption(3, 5));
  nlohmann::json changes = changes_of(*batcher.flush());
  ASSERT_EQ(changes.size(), 5u) << changes.dump();
  EXPECT_EQ(changes[0]["op"], "create");
  EXPECT_EQ(changes[1], (nlohmann::json{{"op", "zorder"}, {"container", nullptr}, {"order", {1}}}));
  EXPECT_EQ(changes[2]["props"],
            (nlohmann::json{{"Caption", "xxx"}, {"Visible", true}, {"Left", 0}}));
  EXPECT_EQ(changes[3]["props"]["Caption"], "xxxxx");
  EXPECT_EQ(changes[4], (nlohmann::json{{"op", "zorder"}, {"container", 1}, {"order", {2, 3}}}))
      << "only the latest stacking of a container, after the controls it names";

  // In the next batch the controls exist already: settings stay settings, the last one wins.
  batcher.add(caption(3, 1));
  batcher.add(caption(2, 1));
  batcher.add(caption(3, 2));
  changes = changes_of(*batcher.flush());
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0],
            (nlohmann::json{{"op", "set"}, {"id", 3}, {"prop", "Caption"}, {"value", "xx"}}));
  EXPECT_EQ(changes[1]["id"], 2);
}

TEST(ChangeBatcherTest, StackingMovesKeepTheirOrderAndOnlyTheLastMoveOfAControl) {
  ChangeBatcher batcher(64 * 1024);
  batcher.add(moved(1, 2, 0));
  batcher.add(moved(1, 3, 0));
  batcher.add(moved(1, 2, 1));
  batcher.add(moved(std::nullopt, 2, 0));  // another container
  nlohmann::json changes = changes_of(*batcher.flush());
  ASSERT_EQ(changes.size(), 3u) << changes.dump();
  EXPECT_EQ(changes[0]["id"], 3);
  EXPECT_EQ(changes[1]["id"], 2);
  EXPECT_EQ(changes[1]["position"], 1);
  EXPECT_EQ(changes[2]["container"], nullptr);

  // A whole order makes every stacking change of its container before it moot.
  batcher.add(moved(1, 2, 0));
  batcher.add(stacking(1, {3, 2}));
  batcher.add(moved(1, 3, 0));
  changes = changes_of(*batcher.flush());
  ASSERT_EQ(changes.size(), 2u) << changes.dump();
  EXPECT_EQ(changes[0]["order"], (nlohmann::json{3, 2}));
  EXPECT_EQ(changes[1]["id"], 3);
}

TEST(ChangeBatcherTest, FoldingNeverGrowsABatchPastTheLimit) {
  const size_t limit = 2048;
  ChangeBatcher batcher(limit);
  std::vector<std::string> batches;
  batcher.add(create(1, std::nullopt));
  for (int i = 0; i < 50; ++i) {
    Change c = caption(1, 100);
    c.prop = "Prop" + std::to_string(i);
    if (auto full = batcher.add(c)) batches.push_back(*full);
  }
  batches.push_back(*batcher.flush());
  ASSERT_GT(batches.size(), 1u);
  for (const std::string& batch : batches) EXPECT_LE(batch.size(), limit);
}

TEST(ChangeBatcherTest, MessageBoxesTravelOnTheirOwn) {
  ChangeBatcher batcher(64 * 1024);
  Change box;
  box.kind = Change::Kind::MessageBox;
  box.value = {{"text", "Form not found"}, {"title", "lumara"}};
  EXPECT_EQ(batcher.add(box), std::nullopt);
  EXPECT_TRUE(batcher.empty());
}

}  // namespace
}  // namespace host::web
