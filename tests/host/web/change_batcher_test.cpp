#include "host/web/change_batcher.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace host::web {
namespace {

using platform::forms::Change;

Change caption(int id, size_t length) {
  Change c;
  c.kind = Change::Kind::Set;
  c.id = id;
  c.prop = "Caption";
  c.value = std::string(length, 'x');
  return c;
}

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
