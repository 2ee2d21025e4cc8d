// view_form against a PostgreSQL repository, whose numeric columns arrive as exact decimals
// and whose login comes from the connection string.

#include <gtest/gtest.h>

#include "support/document_fixture.h"

namespace lumara::testing {
namespace {

class PostgresqlViewFormTest : public PgDocumentFixture {};

TEST_F(PostgresqlViewFormTest, DrawsAWindowWithAGrid) {
  repo.add_window(1, 268436304, 0, 200, 0, 300, "Kunde");
  repo.add_control(268436304, 0, 10, 30, 5, 105, "Name:");
  repo.add_control(268436304, 3, 10, 30, 110, 200, "", "Müller");
  // The last argument is the control's objid, 70001, under which the value items below are filed.
  repo.add_control(268436304, 13, 40, 100, 5, 200, "", "", "", 0, 70001);
  repo.add_value_item(70001, "A", 40);
  repo.add_value_item(70001, "B", 60.5);  // a fraction rounds to even: 60
  EXPECT_EQ(view_form(1), 0);
  ASSERT_TRUE(boxes().empty()) << boxes().front();
  EXPECT_EQ(control("Label1(1)").caption(), "Name:");
  // (105 - 5) * 15 = 1500 twips.
  EXPECT_EQ(control("Label1(1)").width(), 1500);
  EXPECT_EQ(control("Text1(1)").text(), "Müller");
  const auto& columns = control_as<forms::DataGrid>("DataGrid1(1)").columns().all();
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[1].caption, "B");
  // 60 * 15 = 900; rounding 60.5 up to 61 would give 915.
  EXPECT_EQ(columns[1].width, 900);
  EXPECT_EQ(control("Picture1(0)").tag(), "done");
}

TEST_F(PostgresqlViewFormTest, WrongPasswordIsReportedWithoutIt) {
  repo.add_window(1, 501, 0, 10, 0, 10);
  int32_t form_objid = 1, rc_objid = 0;
  std::string user = repo.user_name(), password = "wrong-secret-4711", db_type = "oracle",
              server = "repo", db_name;
  int16_t result = -1;
  // The call itself still succeeds, with a result of 0: the failed login shows only in the message
  // box and in the main view that stays hidden.
  ASSERT_EQ(
      tessaly().view_form(form_objid, rc_objid, user, password, db_type, server, db_name, result),
      platform::component::kOk);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error ")) << boxes()[0];
  // The prefix "Error " is six characters long, so a longer text means that a description follows
  // it.
  EXPECT_GT(boxes()[0].size(), 6u);
  EXPECT_EQ(boxes()[0].find("wrong-secret-4711"), std::string::npos);
  EXPECT_FALSE(control("Picture1(0)").visible());
}

TEST_F(PostgresqlViewFormTest, OutOfRangeCoordinateStopsTheRendering) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 0, 1, 2, 1, 2, "drawn");
  // 40000 is past 32767, the largest signed 16-bit value. The row fails before its label is
  // loaded, which is why Label1(2) does not exist below, while the row before it stays drawn.
  repo.add_control(501, 0, 40000, 40001, 1, 2, "too far");
  view_form(1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Error Overflow"});
  EXPECT_TRUE(control("Label1(1)").visible());
  EXPECT_EQ(find("Label1(2)"), nullptr);
}

}  // namespace
}  // namespace lumara::testing
