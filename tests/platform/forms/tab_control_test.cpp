/*
 * Covers TabControl through its typed setters and through set_property and get_property, which
 * select a property by a numeric dispatch id and carry a runtime Value. Both ways work on the same
 * state: the tab count, the current tab and a caption for each tab. The fixture records click
 * events, which come from selecting a different tab and not from changing the count. The host is
 * told of caption changes as a complete list.
 */
#include <gtest/gtest.h>

#include "design_form.h"
#include "error_number.h"

namespace platform::forms::testing {
namespace {

using runtime::Value;

// Uses element 0 of the array, so recorded clicks carry index 0; tab refers into d and relies on d
// being declared first.
struct TabFixture : ::testing::Test {
  DesignForm d;
  TabControl& tab = d.sstab1(0);
  std::vector<std::pair<int16_t, int16_t>> clicks;
  void SetUp() override {
    tab.on_click = [this](int16_t index, int16_t previous) {
      // Inside the running call: the new tab is already current.
      EXPECT_NE(tab.tab(), previous);
      clicks.emplace_back(index, previous);
    };
  }
};

TEST_F(TabFixture, DesignTimeTabs) {
  EXPECT_EQ(tab.captions(), (std::vector<std::string>{"Tab 0", "Tab 1", "Tab 2"}));
  EXPECT_EQ(tab.tabs_per_row(), 3);
  EXPECT_EQ(tab.tab(), 0);
}

TEST_F(TabFixture, PropertiesByDispatchId) {
  // The order matters from here on: there are three tabs at first, so tab 4 is valid only after
  // the count is 5, and the caption goes to whichever tab is current.
  tab.set_property(TabControl::kDispStored, Value{int64_t{1}});
  tab.set_property(TabControl::kDispTabs, Value{int64_t{5}});
  // Text and floating-point values are converted, so "5" and 4.0 read back as the integers 5 and
  // 4.
  tab.set_property(TabControl::kDispTabsPerRow, Value{std::string("5")});
  tab.set_property(TabControl::kDispTab, Value{4.0});
  tab.set_property(TabControl::kDispCaption, Value{std::string("Orders")});

  EXPECT_EQ(tab.get_property(TabControl::kDispTabs), Value{int64_t{5}});
  EXPECT_EQ(tab.get_property(TabControl::kDispTabsPerRow), Value{int64_t{5}});
  EXPECT_EQ(tab.get_property(TabControl::kDispTab), Value{int64_t{4}});
  EXPECT_EQ(tab.get_property(TabControl::kDispCaption), Value{std::string("Orders")});
  EXPECT_EQ(tab.get_property(TabControl::kDispStored), Value{int64_t{1}});
  EXPECT_EQ(props_json(tab.properties())["Stored"], 1);
  // Growing from 3 to 5 adds "Tab 3" and "Tab 4", and the caption then replaces the one of current
  // tab 4.
  EXPECT_EQ(tab.captions(),
            (std::vector<std::string>{"Tab 0", "Tab 1", "Tab 2", "Tab 3", "Orders"}));
}

TEST_F(TabFixture, RefusedDispatchCalls) {
  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
  };
  // The number tells at which stage a call failed. Conversion comes first: text that is no number
  // gives 13, null 94, and 40000, above the 16-bit limit of 32767, 6. A converted value out of
  // range gives 380, and an unknown id 438.
  const Case cases[] = {
      {"tab past the last", [&] { tab.set_property(TabControl::kDispTab, Value{int64_t{3}}); },
       380},
      {"negative tab", [&] { tab.set_property(TabControl::kDispTab, Value{int64_t{-1}}); }, 380},
      {"no tabs", [&] { tab.set_property(TabControl::kDispTabs, Value{int64_t{0}}); }, 380},
      {"no tabs per row", [&] { tab.set_property(TabControl::kDispTabsPerRow, Value{int64_t{0}}); },
       380},
      {"text that is no number",
       [&] { tab.set_property(TabControl::kDispTabs, Value{std::string("x")}); }, 13},
      {"null count", [&] { tab.set_property(TabControl::kDispTabs, Value{runtime::Null{}}); }, 94},
      {"null caption", [&] { tab.set_property(TabControl::kDispCaption, Value{runtime::Null{}}); },
       94},
      {"count beyond 16 bits",
       [&] { tab.set_property(TabControl::kDispTabs, Value{int64_t{40000}}); }, 6},
      {"unknown id set", [&] { tab.set_property(77, Value{int64_t{1}}); }, 438},
      {"unknown id get", [&] { (void)tab.get_property(77); }, 438},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_number_of(c.call), c.number) << c.what;
  }
  EXPECT_EQ(tab.tabs(), 3);
  EXPECT_EQ(tab.tab(), 0);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(TabFixture, GrowingKeepsCaptionsAndShrinkingDropsFromTheEnd) {
  tab.set_tab(1);
  tab.set_current_caption("First");
  // Tab 1 is current and is being removed, so the selection falls back to tab 0, and the caption
  // "First" is lost with its tab.
  tab.set_tabs(1);
  EXPECT_EQ(tab.captions(), std::vector<std::string>{"Tab 0"});
  EXPECT_EQ(tab.tab(), 0);
  tab.set_current_caption("Kept");
  // The returning tab 1 gets the default caption, not its former "First", while "Kept" survives on
  // tab 0.
  tab.set_tabs(4);
  EXPECT_EQ(tab.captions(), (std::vector<std::string>{"Kept", "Tab 1", "Tab 2", "Tab 3"}));
  EXPECT_EQ(tab.tab(), 0);
  // Only the selection of tab 1 raised a click: the move to the last tab while shrinking
  // did not.
  EXPECT_EQ(clicks, (std::vector<std::pair<int16_t, int16_t>>{{0, 0}}));
}

TEST_F(TabFixture, ClickIsRaisedAtOnceWithThePreviousTabAndOnlyOnAChange) {
  std::vector<std::string> order;
  // Replaces the fixture's handler, so this test fills order and leaves clicks empty.
  tab.on_click = [&](int16_t, int16_t previous) {
    order.push_back("click from " + std::to_string(previous));
  };
  tab.set_tab(2);
  // Noted after the call, so its place behind "click from 0" shows that the handler ran before
  // set_tab returned. The repeated set_tab(2) adds nothing.
  order.push_back("returned");
  tab.set_tab(2);
  tab.set_tab(0);
  EXPECT_EQ(order, (std::vector<std::string>{"click from 0", "returned", "click from 2"}));
}

TEST_F(TabFixture, ChangesReportTheWholeCaptionList) {
  d.host.changes.clear();
  tab.set_tabs(2);
  tab.set_current_caption("Main");
  std::vector<nlohmann::json> changes = d.host.take_json();
  // The new count gives two changes, Tabs and then TabCaptions, because the list got shorter; the
  // caption gives the third, which holds both captions although one changed.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0]["prop"], "Tabs");
  EXPECT_EQ(changes[0]["value"], 2);
  EXPECT_EQ(changes[1]["prop"], "TabCaptions");
  EXPECT_EQ(changes[2]["value"], nlohmann::json({"Main", "Tab 1"}));
}

}  // namespace
}  // namespace platform::forms::testing
