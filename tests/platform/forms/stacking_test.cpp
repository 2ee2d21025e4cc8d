/*
 * Covers the front-to-back order of controls and their move between containers. The form keeps a
 * separate stacking list for itself, asked for with nullptr, and for each picture box; the last
 * entry is the frontmost. Loading a control or giving it a new container puts it at the end of the
 * list concerned, and zorder moves it within its list. Tests compare these lists with the zorder
 * and reparent changes the host receives, since both must describe the same order.
 */
#include <gtest/gtest.h>

#include "design_form.h"
#include "error_number.h"

namespace platform::forms::testing {
namespace {

std::vector<int> ids_of(const std::vector<Control*>& controls) {
  std::vector<int> ids;
  ids.reserve(controls.size());
  for (const Control* c : controls) {
    ids.push_back(c->id());
  }
  return ids;
}

TEST(Stacking, FinishDesignPutsTheNamedControlsInFrontInTheGivenOrder) {
  DesignForm d;
  std::vector<std::string> order = names_of(d.form.stacking(nullptr));
  // These eight are not in kStacking and so stay at the back, in the order DesignForm adds them.
  std::vector<std::string> expected = {"Label1(0)",    "Combo1(0)", "List1(0)", "Option1(0)",
                                       "DataGrid1(0)", "Shape1(0)", "Line1(0)", "Dir1(0)"};
  expected.insert(expected.end(), DesignForm::kStacking.begin(), DesignForm::kStacking.end());
  EXPECT_EQ(order, expected);

  ASSERT_FALSE(d.host.changes.empty());
  const Change& last = d.host.changes.back();
  EXPECT_EQ(last.kind, Change::Kind::ZOrder);
  // No container means the form itself. This change carries the complete order as ids, unlike a
  // later zorder call, which reports just the control moved.
  EXPECT_EQ(last.container, std::nullopt);
  EXPECT_EQ(nlohmann::json(last.order), nlohmann::json(ids_of(d.form.stacking(nullptr))));
}

TEST(Stacking, UnknownNameInTheDesignOrderIsAProgrammingError) {
  FakeHost host;
  Form form(host);
  form.add_single(std::make_unique<PictureBox>("Picture9"));
  // The wrong name raises a C++ exception and not a run-time error with a number, so
  // error_number_of would not catch it.
  EXPECT_THROW(form.finish_design({"Picture1(0)"}), std::invalid_argument);
}

TEST(Stacking, ZOrderBringsToFrontOrSendsBehindAndReportsOnlyTheMove) {
  DesignForm d;
  PictureBox& view = d.picture1(0);
  Label& a = d.label1.load(1);
  Label& b = d.label1.load(2);
  Label& c = d.label1.load(3);
  // Each label goes to the front of the box as it enters, which gives a, b, c from back to front.
  for (Label* l : {&a, &b, &c}) {
    l->set_container(&view);
  }
  EXPECT_EQ(d.form.stacking(&view), (std::vector<Control*>{&a, &b, &c}));

  d.host.changes.clear();
  // Position 0 is the front, the end of the list, and 1 is the back, its start: a, b, c becomes b,
  // c, a, and sending c back then gives c, b, a.
  a.zorder(0);
  EXPECT_EQ(d.form.stacking(&view), (std::vector<Control*>{&b, &c, &a}));
  c.zorder(1);
  EXPECT_EQ(d.form.stacking(&view), (std::vector<Control*>{&c, &b, &a}));
  a.zorder(0);  // already in front: nothing changes, nothing is reported

  std::vector<nlohmann::json> changes = d.host.take_json();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0],
            nlohmann::json(
                {{"op", "zorder"}, {"container", view.id()}, {"id", a.id()}, {"position", 0}}));
  EXPECT_EQ(changes[1],
            nlohmann::json(
                {{"op", "zorder"}, {"container", view.id()}, {"id", c.id()}, {"position", 1}}));
  // Only 0 and 1 are positions; 2 raises 5 even though the control could be moved.
  EXPECT_EQ(error_number_of([&] { a.zorder(2); }), 5);
}

TEST(Stacking, ScrollBarsBroughtToFrontStayAboveTheTabControl) {
  DesignForm d;
  // This puts HScroll1 in front of VScroll1, and the next call puts VScroll1 in front again, so
  // the two end up last in the order of the calls.
  d.hscroll.zorder(0);
  d.vscroll.zorder(0);
  const std::vector<Control*>& doc = d.form.stacking(nullptr);
  EXPECT_EQ(doc[doc.size() - 2], &d.hscroll);
  EXPECT_EQ(doc.back(), &d.vscroll);
}

TEST(Containers, ReparentingMovesToTheFrontOfTheNewSiblings) {
  DesignForm d;
  PictureBox& view = d.picture1(0);
  Label& first = d.label1.load(1);
  first.set_container(&view);
  Label& second = d.label1.load(2);
  EXPECT_EQ(d.form.stacking(nullptr).back(), &second);

  d.host.changes.clear();
  second.set_container(&view);
  EXPECT_EQ(second.container(), &view);
  EXPECT_EQ(d.form.stacking(&view), (std::vector<Control*>{&first, &second}));
  for (const Control* c : d.form.stacking(nullptr)) {
    EXPECT_NE(c, &second);
  }

  std::vector<nlohmann::json> changes = d.host.take_json();
  // One call gives two changes: the new container first, then the place among the new siblings,
  // which makes sense only once the control is there.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0],
            nlohmann::json({{"op", "reparent"}, {"id", second.id()}, {"container", view.id()}}));
  EXPECT_EQ(changes[1]["op"], "zorder");
  EXPECT_EQ(changes[1]["id"], second.id());
  EXPECT_EQ(changes[1]["position"], 0);

  // A null container takes the control out of the box and puts it back on the form, again at the
  // front.
  second.set_container(nullptr);
  EXPECT_EQ(d.form.stacking(nullptr).back(), &second);
  EXPECT_EQ(d.form.stacking(&view), (std::vector<Control*>{&first}));
}

TEST(Containers, ACycleOrAForeignBoxIsRefused) {
  DesignForm d;
  PictureBox& outer = d.picture1.load(1);
  PictureBox& inner = d.picture1.load(2);
  inner.set_container(&outer);
  FakeHost other_host;
  Form other(other_host);
  // It has the same name as a box on the first form, so the refusal has to depend on the form it
  // belongs to and not on the name.
  PictureBox& foreign = other.add_single(std::make_unique<PictureBox>("Picture1"));

  // inner already lies in outer, so this would make each contain the other. The next call is the
  // shortest such cycle, a box inside itself.
  EXPECT_EQ(error_number_of([&] { outer.set_container(&inner); }), 380);
  EXPECT_EQ(error_number_of([&] { outer.set_container(&outer); }), 380);
  EXPECT_EQ(error_number_of([&] { outer.set_container(&foreign); }), 380);
  EXPECT_EQ(outer.container(), nullptr);
  EXPECT_EQ(inner.container(), &outer);
}

}  // namespace
}  // namespace platform::forms::testing
