/*
 * Checks building the bar-separated tab list one id at a time and picking a piece back out by tab
 * number.
 */
#include "lumara/tabs/tab_list.h"

#include <gtest/gtest.h>

namespace lumara::tabs {
namespace {

TEST(TabList, AppendsDecimalIdsJoinedByBars) {
  std::string list;
  for (int32_t id : {12, -3, 0, 2147483647}) {
    list = tab_list_with(list, id);
  }
  EXPECT_EQ(list, "12|-3|0|2147483647");
}

struct PieceCase {
  const char* list;
  int16_t tab;
  const char* piece;
};

class TabListPiece : public testing::TestWithParam<PieceCase> {};

TEST_P(TabListPiece, SelectsThePieceOfTheTab) {
  const PieceCase& c = GetParam();
  EXPECT_EQ(tab_list_piece(c.list, c.tab), c.piece) << c.list << " tab " << c.tab;
}

// Tab numbers count from 0. A number past the last piece, a negative number and an empty piece, as
// in 1||3, give an empty string; the empty piece still counts, so 3 is tab 2.
INSTANTIATE_TEST_SUITE_P(Cases, TabListPiece,
                         testing::Values(PieceCase{"12|40|7", 0, "12"},
                                         PieceCase{"12|40|7", 1, "40"},
                                         PieceCase{"12|40|7", 2, "7"}, PieceCase{"12|40|7", 3, ""},
                                         PieceCase{"12", 0, "12"}, PieceCase{"12", 1, ""},
                                         PieceCase{"", 0, ""}, PieceCase{"-5|8", 0, "-5"},
                                         PieceCase{"1||3", 1, ""}, PieceCase{"1||3", 2, "3"},
                                         PieceCase{"12|40|7", -1, ""}));

}  // namespace
}  // namespace lumara::tabs
