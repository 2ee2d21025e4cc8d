/*
 * Tests how control arrays load, unload and look up their elements, together with the lists the
 * form keeps of its controls. Each test builds its own DesignForm, so no state passes between
 * tests. Most load elements beside the design-time element 0, then compare the array's answers
 * with the form's find, controls and stacking. Refused calls are run through error_number_of,
 * which turns the raised error into a number to compare.
 */
#include <gtest/gtest.h>

#include <map>

#include "design_form.h"
#include "error_number.h"

namespace platform::forms::testing {
namespace {

// Element 0 is changed before the load, so a copy of its current state would show "42", 5 and
// visible. The expected values are the design ones, and the new element starts hidden, outside any
// container and last in the document's stacking.
TEST(ControlArray, LoadCopiesTheDesignSnapshotNotTheTemplatesCurrentState) {
  DesignForm d;
  TextBox& template_box = d.text1(0);
  template_box.set_text("42");
  template_box.set_left(5);
  template_box.set_visible(true);
  template_box.set_container(&d.picture1(0));

  TextBox& loaded = d.text1.load(1);
  EXPECT_EQ(loaded.text(), "Text1");
  EXPECT_EQ(loaded.left(), 1200);
  EXPECT_EQ(loaded.width(), 1335);
  EXPECT_FALSE(loaded.visible());
  EXPECT_EQ(loaded.container(), nullptr);
  EXPECT_EQ(d.form.stacking(nullptr).back(), &loaded);
  EXPECT_EQ(loaded.display_name(), "Text1(1)");
}

// The form's lists are moved to fit when it gives back their spare room: what it holds, finds
// and stacks stays the same, and loads and unloads go on from there.
TEST(ControlArray, GivingBackSpareRoomKeepsWhatTheFormHoldsAndStacks) {
  DesignForm d;
  for (int16_t i = 1; i <= 20; ++i) {
    // Even indexes go into the picture and odd ones stay on the document, so both stacking lists
    // are long enough to have spare room.
    d.label1.load(i).set_container(i % 2 == 0 ? &d.picture1(0) : nullptr);
  }
  // Unloads 3, 6, 9, 12, 15 and 18, leaving gaps in the lists: 14 of the 20 loaded labels remain,
  // 7 in the picture and 7 on the document.
  for (int16_t i = 3; i <= 20; i += 3) {
    d.label1.unload(i);
  }
  auto names = [](const std::vector<Control*>& controls) {
    std::vector<std::string> out;
    out.reserve(controls.size());
    for (const Control* c : controls) {
      out.push_back(c->display_name());
    }
    return out;
  };
  std::vector<std::string> all = names(d.form.controls());
  std::vector<std::string> on_document = names(d.form.stacking(nullptr));
  std::vector<std::string> in_picture = names(d.form.stacking(&d.picture1(0)));

  d.form.release_spare_capacity();
  EXPECT_EQ(names(d.form.controls()), all);
  EXPECT_EQ(names(d.form.stacking(nullptr)), on_document);
  EXPECT_EQ(names(d.form.stacking(&d.picture1(0))), in_picture);
  for (int16_t i = 1; i <= 20; ++i) {
    EXPECT_EQ(d.label1.loaded(i), i % 3 != 0) << i;
    EXPECT_EQ(d.form.find("Label1(" + std::to_string(i) + ")") != nullptr, i % 3 != 0) << i;
  }

  // Loading after the release makes the lists grow again. The second release must leave the
  // reference to label 21 valid, as the address check shows.
  Label& more = d.label1.load(21);
  // Label 2 is even and not a multiple of 3, so it was still in the picture, whose stacking
  // shrinks by exactly one.
  d.label1.unload(2);
  d.form.release_spare_capacity();
  EXPECT_EQ(&d.label1(21), &more);
  EXPECT_EQ(d.form.stacking(nullptr).back(), &more);
  EXPECT_EQ(d.form.find("Label1(2)"), nullptr);
  EXPECT_EQ(d.form.stacking(&d.picture1(0)).size(), in_picture.size() - 1);
}

TEST(ControlArray, ComboBoxKeepsTemplateHeightAndGridStartsWithoutColumns) {
  DesignForm d;
  EXPECT_EQ(d.combo1.load(1).height(), 315);
  EXPECT_EQ(d.grid1.load(1).columns().count(), 0);
}

TEST(ControlArray, RefusalsCarryTheirErrorNumbers) {
  DesignForm d;
  // Index 1 must be loaded for the first case to be a repeated load; 2 and 7 stay missing for the
  // cases that need an absent element.
  d.label1.load(1);
  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
  };
  const Case cases[] = {
      {"load a loaded index", [&] { d.label1.load(1); }, 360},
      {"load element 0", [&] { d.label1.load(0); }, 360},
      {"load a negative index", [&] { d.label1.load(-1); }, 340},
      {"unload a missing index", [&] { d.label1.unload(2); }, 340},
      {"element of a missing index", [&] { d.label1(7); }, 340},
      {"unload element 0", [&] { d.label1.unload(0); }, 362},
  };
  for (const Case& c : cases) {
    // A call that raises nothing yields 0, which matches no case, so a missing refusal fails here
    // too.
    EXPECT_EQ(error_number_of(c.call), c.number) << c.what;
  }
  EXPECT_TRUE(d.label1.loaded(1));
}

TEST(ControlArray, UnloadDestroysAndIdsAreNeverReused) {
  DesignForm d;
  Label& first = d.label1.load(1);
  // The id is copied now because unloading destroys the label and leaves the reference dangling.
  int first_id = first.id();
  d.label1.unload(1);
  EXPECT_FALSE(d.label1.loaded(1));
  EXPECT_EQ(d.form.find("Label1(1)"), nullptr);
  EXPECT_EQ(d.form.find(first_id), nullptr);
  // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
  ASSERT_FALSE(d.host.changes.empty());
  EXPECT_EQ(d.host.changes.back().kind, Change::Kind::Destroy);
  EXPECT_EQ(d.host.changes.back().id, first_id);
  for (const Control* c : d.form.stacking(nullptr)) {
    EXPECT_NE(c->id(), first_id);
  }

  Label& again = d.label1.load(1);
  EXPECT_GT(again.id(), first_id);
  int same_id = 0;
  for (const Control* c : d.form.controls()) {
    same_id += c->id() == again.id() ? 1 : 0;
  }
  EXPECT_EQ(same_id, 1);
}

// Label1(3) is loaded first and then removed, so the two survivors must close up in load order,
// Text1(1) before Label1(1), not grouped by array or sorted by index.
TEST(ControlArray, ControlsListsDesignTimeFirstThenLoadsInLoadOrder) {
  DesignForm d;
  size_t design_count = d.form.controls().size();
  d.label1.load(3);
  d.text1.load(1);
  d.label1.load(1);
  d.label1.unload(3);
  std::vector<std::string> names = names_of(d.form.controls());
  ASSERT_EQ(names.size(), design_count + 2);
  EXPECT_EQ(names[0], "Picture1(0)");
  EXPECT_EQ(names[2], "HScroll1");
  EXPECT_EQ(names[design_count], "Text1(1)");
  EXPECT_EQ(names[design_count + 1], "Label1(1)");
}

TEST(ControlArray, ElementsLoadedAndUnloadedOutOfOrderAnswerByTheirIndex) {
  DesignForm d;
  std::map<int16_t, Label*> loaded{{0, &d.label1(0)}};
  for (int16_t i : {5, 2, 9, 3, 1, 7}) {
    loaded[i] = &d.label1.load(i);
  }
  for (int16_t i : {3, 9}) {
    d.label1.unload(i);
    loaded.erase(i);
  }
  // Index 3 comes back as a new element, so the map takes its new address. The loaded indexes are
  // now 0, 1, 2, 3, 5 and 7, a count of 6, and 4, 6, 8, 9 and 10 must raise 340.
  loaded[3] = &d.label1.load(3);
  EXPECT_EQ(d.label1.count(), static_cast<int16_t>(loaded.size()));
  for (int16_t i = 0; i <= 10; ++i) {
    auto it = loaded.find(i);
    EXPECT_EQ(d.label1.loaded(i), it != loaded.end()) << i;
    if (it != loaded.end()) {
      EXPECT_EQ(&d.label1(i), it->second) << i;
    } else {
      EXPECT_EQ(error_number_of([&] { d.label1(i); }), 340) << i;
    }
  }
}

TEST(ControlArray, FindByDisplayName) {
  DesignForm d;
  Label& label = d.label1.load(3);
  EXPECT_EQ(d.form.find("Label1(3)"), &label);
  EXPECT_EQ(d.form.find("HScroll1"), &d.hscroll);
  EXPECT_EQ(d.form.find("Text1(0)"), &d.text1(0));
  // An array element is found only with its index, while a control outside an array, such as
  // HScroll1, goes by its bare name.
  EXPECT_EQ(d.form.find("Text1"), nullptr);
  EXPECT_EQ(d.form.find("Label1(2)"), nullptr);
  EXPECT_EQ(d.form.array("Label1"), &d.label1);
}

TEST(ControlArray, LoadedElementAnswersWithTheArraysHandler) {
  DesignForm d;
  std::vector<std::pair<int16_t, int16_t>> clicks;
  // The handler is set through element 0 before element 1 exists, and must still be called for
  // element 1.
  d.sstab1(0).on_click = [&](int16_t index, int16_t previous) {
    clicks.emplace_back(index, previous);
  };
  TabControl& second = d.sstab1.load(1);
  second.set_tab(2);
  ASSERT_EQ(clicks.size(), 1u);
  // The pair is the array index 1 and the previous tab 0, not the new tab 2.
  EXPECT_EQ(clicks[0], std::make_pair(int16_t{1}, int16_t{0}));
}

TEST(ControlArray, PictureBoxHoldingControlsIsNotUnloaded) {
  DesignForm d;
  PictureBox& box = d.picture1.load(1);
  Label& label = d.label1.load(1);
  label.set_container(&box);
  // The refusal must leave both the box and the label's container as they were; once the label is
  // unloaded, the same call succeeds.
  EXPECT_EQ(error_number_of([&] { d.picture1.unload(1); }), 5);
  EXPECT_TRUE(d.picture1.loaded(1));
  EXPECT_EQ(label.container(), &box);

  d.label1.unload(1);
  d.picture1.unload(1);
  EXPECT_FALSE(d.picture1.loaded(1));
}

}  // namespace
}  // namespace platform::forms::testing
