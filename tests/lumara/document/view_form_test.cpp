// The view driver against real SQLite repositories: which window it looks up, what it shows,
// how it reports failures, and that it always returns 0.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lumara/repository/queries.h"
#include "support/document_fixture.h"

namespace lumara::testing {
namespace {

using ::testing::ElementsAre;

class ViewFormTest : public DocumentFixture {};

TEST_F(ViewFormTest, LooksUpByIdBelow100000AndByObjidFrom100000) {
  // The two windows tell the lookups apart: 99999 is the first one's id, while 100000 is the
  // second one's objid and its id is only 7. Either way the controls are then queried by the objid
  // of the window found, 500 or 100000.
  repo.add_window(99999, 500, 0, 10, 0, 10);
  repo.add_window(7, 100000, 0, 20, 0, 20);
  EXPECT_EQ(view_form(99999), 0);
  EXPECT_EQ(view_form(100000), 0);
  EXPECT_THAT(queries(), ElementsAre(repository::window_by_id_query(99999).written(),
                                     repository::controls_query(500).written(),
                                     repository::window_by_objid_query(100000).written(),
                                     repository::controls_query(100000).written()));
  // The streamed text is evaluated only if the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(boxes().empty()) << boxes().front();
}

TEST_F(ViewFormTest, MissingWindowShowsNotFoundThenAnEmptyErrorAndLeavesTheMainViewHidden) {
  EXPECT_EQ(view_form(42), 0);
  // Two boxes come from one call: the message itself, then the general error report with nothing
  // after "Error ", because no error description is set.
  EXPECT_THAT(boxes(), ElementsAre("Form not found", "Error "));
  EXPECT_FALSE(control("Picture1(0)").visible());
  EXPECT_EQ(control("Picture1(0)").tag(), "");
}

TEST_F(ViewFormTest, EmptyWindowIsShownAtItsPlaceAndMarkedDone) {
  // The edges are given as top, bottom, left, right. Only the size is scaled to twips: (300 - 100)
  // * 15 = 3000 high and (450 - 50) * 15 = 6000 wide, while 100 and 50 are taken over as they are.
  repo.add_window(1, 501, 100, 300, 50, 450);
  EXPECT_EQ(view_form(1), 0);
  auto& main = control("Picture1(0)");
  EXPECT_TRUE(main.visible());
  EXPECT_EQ(main.top(), 100);  // unscaled
  EXPECT_EQ(main.left(), 50);  // unscaled
  EXPECT_EQ(main.height(), 3000);
  EXPECT_EQ(main.width(), 6000);
  EXPECT_EQ(main.tag(), "done");
  EXPECT_TRUE(control("HScroll1").visible());
  EXPECT_TRUE(control("VScroll1").visible());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ViewFormTest, KeepsTheLoginAndConfiguration) {
  repo.add_window(1, 501, 0, 10, 0, 10);
  view_form(1, 77);
  EXPECT_EQ(doc().members().conn_str, "User Id=;Password=;Data Source=repo;Provider=MSDAORA");
  EXPECT_EQ(doc().members().cur_rc_objid, 77);
}

TEST_F(ViewFormTest, FailedConnectionKeepsTheStringButNotTheConfiguration) {
  repo.add_window(1, 501, 0, 10, 0, 10);
  view_form(1, 77);
  // The connection string is stored before connecting and the configuration only afterwards, so a
  // failed connection leaves the new string beside the old 77.
  view_form(ViewFormCall(1, 88).with_db_server("nowhere"));
  EXPECT_EQ(doc().members().conn_str, "User Id=;Password=;Data Source=nowhere;Provider=MSDAORA");
  EXPECT_EQ(doc().members().cur_rc_objid, 77);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error ")) << boxes()[0];
  // "Error " alone is 6 characters long, so anything longer carries a description.
  EXPECT_GT(boxes()[0].size(), 6u) << "the description of the failed connection is missing";
}

TEST_F(ViewFormTest, ResetsTheCountersOfBothViews) {
  repo.add_window(1, 501, 0, 10, 0, 10);
  // The values of 9 stand for leftovers of an earlier call. The window has no controls, so what is
  // read afterwards are the starting values: 0 for the main view's labels, but 1 for the page's
  // shapes and tabs.
  doc().members().main_counts.label = 9;
  doc().members().page_counts.shape = 9;
  view_form(1);
  EXPECT_EQ(doc().members().main_counts.label, 0);
  EXPECT_EQ(doc().members().page_counts.shape, 1);
  EXPECT_EQ(doc().members().page_counts.tab, 1);
}

TEST_F(ViewFormTest, SkippedKindsDrawNothingAndTheNextRowIsDrawn) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  for (int kind : {1, 15, 27, -1}) {
    repo.add_control(501, kind, 1, 2, 1, 2, "skipped");
  }
  repo.add_control(501, 0, 1, 2, 1, 2, "after");
  view_form(1);
  // Index 1 shows that none of the four skipped rows used up a label number.
  EXPECT_EQ(control("Label1(1)").caption(), "after");
  EXPECT_EQ(doc().members().main_counts.label, 1);
  EXPECT_EQ(control("Picture1(0)").tag(), "done");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ViewFormTest, UsesTheFirstOfSeveralWindowRows) {
  repo.add_window(1, 501, 0, 10, 0, 10);
  repo.add_window(1, 502, 0, 20, 0, 20);
  view_form(1);
  // The first row gives 10 * 15 = 150; the second would have given 300.
  EXPECT_EQ(control("Picture1(0)").height(), 150);
  EXPECT_EQ(queries().back(), repository::controls_query(501).written());
}

// A window height of 2184 pixels is 32760 twips at factor 15; one more overflows.
TEST_F(ViewFormTest, WindowHeightOverflowEndsTheCall) {
  struct Case {
    int bottom;
    bool overflows;
  };
  for (Case c : {Case{2184, false}, Case{2185, true}}) {
    SCOPED_TRACE(c.bottom);
    // Each case gets its own repository, site and document, because message boxes and a "done" tag
    // from the first case would falsify the second.
    RepoFixture r;
    FakeSite s;
    s.route(r);
    r.add_window(1, 501, 0, c.bottom, 0, 10);
    DocumentHarness h(s, r);
    EXPECT_EQ(h.view_form(ViewFormCall(1)), 0);
    if (c.overflows) {
      ASSERT_EQ(s.message_box_texts().size(), 1u);
      // 2185 * 15 is 32775, above the 16-bit maximum of 32767. The error is reported in a box and
      // the return value is still 0, so the missing "done" tag is what shows that drawing did not
      // finish.
      EXPECT_EQ(s.message_box_texts()[0], "Error Overflow");
      EXPECT_NE(h.control("Picture1(0)").tag(), "done");
    } else {
      EXPECT_TRUE(s.message_boxes().empty());
      EXPECT_EQ(h.control("Picture1(0)").height(), 32760);
    }
  }
}

TEST_F(ViewFormTest, NullInANumericColumnStopsAfterTheEarlierRows) {
  struct Case {
    const char* what;
    // SqlValue lets a case hold either a number or a null, so that one loop covers a null in the
    // kind and a null in the position.
    SqlValue type, top;
  };
  for (const Case& c : {Case{"null type", kNull, 1}, Case{"null top_c", 0, kNull}}) {
    SCOPED_TRACE(c.what);
    RepoFixture r;
    FakeSite s;
    s.route(r);
    r.add_window(1, 501, 0, 100, 0, 100);
    r.add_control(501, 0, 1, 2, 1, 2, "first");
    r.add_control(501, c.type, c.top, 2, 1, 2, "bad");
    r.add_control(501, 0, 1, 2, 1, 2, "never");
    DocumentHarness h(s, r);
    EXPECT_EQ(h.view_form(ViewFormCall(1)), 0);
    EXPECT_TRUE(h.control("Label1(1)").visible());
    EXPECT_EQ(h.find("Label1(2)"), nullptr);
    // The count stays at 1 even when only top_c is null, so the row is rejected before a label
    // number is taken or an element loaded.
    EXPECT_EQ(h.document().members().main_counts.label, 1);
    EXPECT_NE(h.control("Picture1(0)").tag(), "done");
    ASSERT_EQ(s.message_box_texts().size(), 1u);
    EXPECT_TRUE(s.message_box_texts()[0].starts_with("Error ")) << s.message_box_texts()[0];
    EXPECT_NE(s.message_box_texts()[0].find("Null"), std::string::npos);
  }
}

TEST_F(ViewFormTest, SecondCallStopsAtItsFirstAlreadyLoadedElement) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  repo.add_control(501, 0, 1, 2, 1, 2, "first window");
  repo.add_window(2, 502, 10, 50, 20, 60);
  // The first window has no button, so Command1(1) is still free and this row is drawn. The label
  // after it asks for Label1(1) again, since the counters restart with each call, and that element
  // is still there from the first window.
  repo.add_control(502, 4, 1, 2, 1, 2, "new array, drawn");
  repo.add_control(502, 0, 1, 2, 1, 2, "second window");
  view_form(1);
  EXPECT_EQ(view_form(2), 0);
  EXPECT_EQ(control("Command1(1)").caption(), "new array, drawn");
  EXPECT_EQ(control("Label1(1)").caption(), "first window");
  auto& main = control("Picture1(0)");
  EXPECT_EQ(main.top(), 10);
  // The main view is placed before any row is drawn, so it already has the second window's size,
  // (50 - 10) * 15 = 600, when the label fails.
  EXPECT_EQ(main.height(), 600);
  EXPECT_EQ(main.tag(), "done");  // kept from the first call
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error ")) << boxes()[0];
  EXPECT_NE(boxes()[0].find("already loaded"), std::string::npos) << boxes()[0];
}

TEST_F(ViewFormTest, QueryOfAMissingTableIsReported) {
  // Only the controls' table goes, so the window itself is still found. The main view is shown
  // before the controls are queried, and therefore stays visible after the error.
  repo.exec("drop table table_control_db");
  repo.add_window(1, 501, 0, 100, 0, 100);
  EXPECT_EQ(view_form(1), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error ")) << boxes()[0];
  EXPECT_TRUE(control("Picture1(0)").visible());
}

}  // namespace
}  // namespace lumara::testing
