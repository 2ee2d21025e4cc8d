// The table of control kinds: which elements each kind loads, in the main view through
// view_form and on a tab page through the page view, and which text property it sets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumara/render/row_kind_table.h"
#include "lumara/tabs/tab_row_views.h"
#include "support/document_fixture.h"

namespace lumara::testing {
namespace {

// Tells check_elements which property to compare; None means that the text is not checked.
enum class TextProperty { None, Caption, Text };

// One kind and what it must load. The arrays are named without their digit, and a name given twice
// stands for two elements. An empty list means that the kind is skipped without an error.
struct KindCase {
  int kind;
  // Elements of the main view; on a tab page the digit is 2 and indexes start one higher.
  std::vector<std::string> arrays;
  TextProperty property = TextProperty::None;
  std::string text;  // what the first element shows: title "T", name "N" or vlink_name "V"
};

// GoogleTest prints the parameter of a failing case through this operator, which it finds because
// it stands in the namespace of KindCase.
std::ostream& operator<<(std::ostream& os, const KindCase& c) {
  return os << "kind " << c.kind;
}

// The title, name and vlink_name are three different letters in the tests, so the text shows which
// column a kind reads. Kind 14 is listed with None because its first element is a shape; its
// caption is checked with the boxes. Each kind may appear only once, since it also gives the test
// its name.
const std::vector<KindCase>& kind_table() {
  static const std::vector<KindCase> table = {
      {0, {"Label"}, TextProperty::Caption, "T"},
      {3, {"Text"}, TextProperty::Text, "N"},
      {20, {"Text"}, TextProperty::Text, "N"},
      {23, {"Text"}, TextProperty::Text, "N"},
      {24, {"Text"}, TextProperty::Text, "N"},
      {4, {"Command"}, TextProperty::Caption, "T"},
      {5, {"Option"}, TextProperty::Caption, "T"},
      {6, {"Check"}, TextProperty::Caption, "T"},
      {7, {"Combo"}, TextProperty::Text, "V"},
      {11, {"Combo"}, TextProperty::Text, "V"},
      {9, {"List"}, TextProperty::Text, "T"},
      {13, {"DataGrid"}, TextProperty::None, ""},
      {14, {"Shape", "Shape", "Label"}, TextProperty::None, ""},
      {19, {"Line"}, TextProperty::None, ""},
      {26, {"Dir"}, TextProperty::None, ""},
      {1, {}, TextProperty::None, ""},
      {2, {}, TextProperty::None, ""},
      {8, {}, TextProperty::None, ""},
      {10, {}, TextProperty::None, ""},
      {12, {}, TextProperty::None, ""},
      {15, {}, TextProperty::None, ""},
      {16, {}, TextProperty::None, ""},
      {17, {}, TextProperty::None, ""},
      {18, {}, TextProperty::None, ""},
      {21, {}, TextProperty::None, ""},
      {22, {}, TextProperty::None, ""},
      {25, {}, TextProperty::None, ""},
      {27, {}, TextProperty::None, ""},
      {-1, {}, TextProperty::None, ""},
      {32767, {}, TextProperty::None, ""},
  };
  return table;
}

// The names the case's elements get in a view whose arrays end in `digit`, numbered from
// `first`; arrays named twice get consecutive indexes.
std::vector<std::string> expected_names(const KindCase& c, char digit, int first) {
  std::vector<std::string> names;
  std::map<std::string, int> next;
  for (const std::string& array : c.arrays) {
    // For kind 14 with digit '1' and first 1 this gives Shape1(1), Shape1(2) and Label1(1); with
    // '2' and 2 it gives Shape2(2), Shape2(3) and Label2(2).
    int index = next.count(array) ? next[array] : first;
    next[array] = index + 1;
    names.push_back(array + digit + "(" + std::to_string(index) + ")");
  }
  return names;
}

int loaded_elements(const forms::Form& form) {
  int n = 0;
  for (const forms::Control* control : form.controls()) {
    // Index 0 is the template that is there from the start, and a control outside an array has no
    // index; neither counts as loaded.
    if (control->index().value_or(0) > 0) {
      ++n;
    }
  }
  return n;
}

// Whatever is not Caption is read as text, so the caller has to rule out None first.
std::string shown_text(const forms::Control& control, TextProperty property) {
  return property == TextProperty::Caption ? control.caption() : control.text();
}

class KindTest : public DocumentFixture, public ::testing::WithParamInterface<KindCase> {
 protected:
  void check_elements(char digit, int first, const forms::PictureBox& container) {
    const KindCase& c = GetParam();
    std::vector<std::string> names = expected_names(c, digit, first);
    // The total catches elements that the table does not list, and for a skipped kind, whose list
    // is empty, it is the whole check.
    EXPECT_EQ(loaded_elements(form()), static_cast<int>(names.size()));
    for (const std::string& name : names) {
      forms::Control* element = find(name);
      ASSERT_NE(element, nullptr) << name;
      EXPECT_TRUE(element->visible()) << name;
      // Compares addresses: the element must sit in this very picture box, not in one like it.
      EXPECT_EQ(element->container(), &container) << name;
    }
    // This also guards names.front(), as the kinds with an empty list all have None.
    if (c.property != TextProperty::None) {
      EXPECT_EQ(shown_text(control(names.front()), c.property), c.text);
    }
  }
};

TEST_P(KindTest, MainViewLoadsTheKindsElements) {
  repo.add_window(1, 501, 0, 100, 0, 100);
  // No value items are filed under objid 9, so the grid kind is drawn without columns and needs no
  // further data.
  repo.add_control(501, GetParam().kind, 1, 3, 2, 6, "T", "N", "V", 0, 9);
  EXPECT_EQ(view_form(1), 0);
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  EXPECT_EQ(control("Picture1(0)").tag(), "done");
  check_elements('1', 1, (*doc().controls().Picture1)(0));
}

// The page view draws the same kinds into Picture2(0) with the ...2 arrays, counters from 1.
TEST_P(KindTest, PageViewLoadsTheKindsElements) {
  const KindCase& c = GetParam();
  Document& d = doc();
  // view_form is not run here, so the counters get their starting value by hand. With 1 as the
  // last index used, the first element loaded is number 2, which check_elements expects below. The
  // list holds pointers so that the loop writes to the document's own counters.
  for (int16_t* counter : {&d.members().page_counts.label, &d.members().page_counts.text,
                           &d.members().page_counts.command, &d.members().page_counts.check,
                           &d.members().page_counts.combo, &d.members().page_counts.option,
                           &d.members().page_counts.list, &d.members().page_counts.grid,
                           &d.members().page_counts.shape, &d.members().page_counts.line,
                           &d.members().page_counts.dir}) {
    *counter = 1;
  }
  repository::Session& call = session();
  repository::ControlRow row;
  // The same coordinates and texts as in the main view's test, so that one table serves both.
  row.top_c = 1;
  row.bottom_c = 3;
  row.left_c = 2;
  row.right_c = 6;
  row.title = "T";
  row.name = "N";
  row.vlink_name = "V";
  row.type = static_cast<int16_t>(c.kind);
  row.objid = 9;
  render::View page = tabs::page_view(d.state());
  render::render_row(page, row, render::read_factors(form()), call);
  check_elements('2', 2, (*d.controls().Picture2)(0));
}

// Test names may hold only letters, digits and underscores, so kind -1 becomes "minus1".
INSTANTIATE_TEST_SUITE_P(Kinds, KindTest, ::testing::ValuesIn(kind_table()), [](const auto& info) {
  int k = info.param.kind;
  return k < 0 ? "minus" + std::to_string(-k) : std::to_string(k);
});

// Kinds 3, 20, 23 and 24 give the same text box; kinds 7 and 11 the same combo box.
TEST(KindEquivalenceTest, SynonymKindsGiveIdenticalControls) {
  struct Group {
    std::vector<int> kinds;
    const char* element;
  };
  for (const Group& g : {Group{{3, 20, 23, 24}, "Text1(1)"}, Group{{7, 11}, "Combo1(1)"}}) {
    std::vector<platform::forms::PropertyList> drawn;
    for (int kind : g.kinds) {
      // A new document for each kind, so that each draws its element as number 1 at the same place
      // and only the kind differs.
      RepoFixture repo;
      FakeSite site;
      site.route(repo);
      repo.add_window(1, 501, 10, 100, 20, 100);
      repo.add_control(501, kind, 3, 7, 4, 19, "title", "name", "vlink");
      DocumentHarness harness(site, repo);
      harness.view_form(ViewFormCall(1));
      // The property lists are kept beyond the loop because each document is gone by the time they
      // are compared.
      drawn.push_back(harness.control(g.element).properties());
    }
    // Starts at 1, as the first kind of the group is what the others are measured against.
    for (size_t i = 1; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i], drawn[0]) << "kind " << g.kinds[i] << " vs " << g.kinds[0];
    }
  }
}

}  // namespace
}  // namespace lumara::testing
