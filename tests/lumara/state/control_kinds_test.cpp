// The table of the twelve control kinds: each kind's arrays are the form's arrays of that name
// in both views, and the members dump names the counters in the members' order.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lumara/state/control_kinds.h"
#include "support/document_fixture.h"

namespace lumara {
namespace {

using testing::DocumentFixture;

using ControlKindsTest = DocumentFixture;

TEST_F(ControlKindsTest, EachKindsArraysAreTheFormsArraysOfItsName) {
  state::DocumentControls& controls = doc().controls();
  for (const state::ControlKindEntry& kind : state::kControlKinds) {
    for (const auto& [digit, view] :
         {std::pair{'1', &controls.main}, std::pair{'2', &controls.page}}) {
      std::string name = std::string(kind.array_stem) + digit;
      SCOPED_TRACE(name);
      EXPECT_EQ(&kind.array(*view), form().array(name));
    }
    EXPECT_EQ(&state::control_kind(kind.kind), &kind);
  }
}

TEST_F(ControlKindsTest, MembersDumpNamesEveryCounterInTheMembersOrder) {
  state::DocumentMembers& members = doc().members();
  members.main_counts.grid = 7;  // grid1_count belongs to DataGrid1
  members.page_counts.dir = 8;
  std::string text;
  ASSERT_EQ(harness().document_object().members_json(&text), platform::component::kOk);
  nlohmann::ordered_json dump = nlohmann::ordered_json::parse(text);
  std::vector<std::string> names;
  for (const auto& [name, value] : dump.items()) {
    names.push_back(name);
  }
  std::vector<std::string> expected;
  for (const char* digit : {"1", "2"}) {
    for (const char* stem : {"label", "command", "text", "grid", "combo", "check", "list", "option",
                             "line", "dir", "shape", "tab"}) {
      expected.push_back(std::string(stem) + digit + "_count");
    }
  }
  expected.insert(expected.end(), {"conn_str", "tab_error", "cur_rc_objid"});
  EXPECT_EQ(names, expected);
  EXPECT_EQ(dump["grid1_count"], 7);
  EXPECT_EQ(dump["dir2_count"], 8);
}

}  // namespace
}  // namespace lumara
