// A page that comes back to its document is drawn from the document's own controls: that tree
// must be exactly the one the change stream drew, control for control (properties, container
// and stacking), however the document changed since it was first drawn.

#include <functional>

#include <gtest/gtest.h>

#include "host/shared/control_tree.h"
#include "support/document_fixture.h"

namespace lumara::testing {
namespace {

namespace forms = platform::forms;

// One run of CurrentTreeTest. The test draws the window, hands the live form and its document to
// act, and then compares two views of the result. The name also becomes the test's suffix, so it
// has to be unique and made of characters that googletest accepts there.
struct Scenario {
  const char* name;
  // What happens to the drawn window before the page comes back.
  std::function<void(forms::Form&, IDocumentObject&)> act;
};

// googletest finds this overload by argument lookup and prints the name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const Scenario& s, std::ostream* out) {
  *out << s.name;
}

// The first live control that matches, else a failure naming what was looked for.
forms::Control& first(forms::Form& form, const char* what,
                      const std::function<bool(const forms::Control&)>& match) {
  for (forms::Control* c : form.controls()) {
    if (match(*c)) {
      return *c;
    }
  }
  // Lists every live control with its class, so the message shows what the window did contain.
  std::string names;
  for (forms::Control* c : form.controls()) {
    names += " " + c->display_name() + ":" + std::string(forms::class_name(c->cls()));
  }
  throw std::runtime_error(std::string("the window has no ") + what + ";" + names);
}

// Controls without an index count as 0 here, so they are passed over together with the elements of
// index 0.
forms::Control& element_of(forms::Form& form, forms::ControlClass cls) {
  return first(form, "loaded element of the class", [cls](const forms::Control& c) {
    return c.cls() == cls && c.index().value_or(0) > 0;
  });
}

// Sends the text as a user event through the document rather than setting the property on the
// control. The ASSERT ends this helper but not its caller, so after a failure the test body still
// runs on.
void type_text(IDocumentObject& document, const forms::Control& box, const char* text) {
  UserEvent event;
  event.kind = UserEvent::Kind::Text;
  event.control = box.display_name();
  event.text = text;
  std::string escaped;
  ASSERT_EQ(document.fire_event(event, &escaped), platform::component::kOk) << escaped;
}

class CurrentTreeTest : public DocumentFixture, public ::testing::WithParamInterface<Scenario> {
 protected:
  // The window must be in the repository before the test body calls view_form(1).
  CurrentTreeTest() { repo.add_tabbed_window(); }
};

// Replays every change the site received, from the first drawing on, into an empty ControlTree and
// takes the creates that would build that state. The document's current_tree must give the same
// list in the same order, so a change made to a control but not sent, or sent but not kept, fails
// the test.
TEST_P(CurrentTreeTest, IsTheTreeTheChangeStreamDrew) {
  view_form(1);
  ASSERT_EQ(boxes(), std::vector<std::string>{});
  GetParam().act(form(), harness().document_object());
  // Checked again after act, so that an error reported during the scenario is not mistaken for a
  // difference between the trees.
  ASSERT_EQ(boxes(), std::vector<std::string>{});

  host::shared::ControlTree drawn;
  for (const forms::Change& change : site.changes()) {
    drawn.apply(change);
  }
  std::vector<forms::Change> expected = drawn.as_creates();
  // The document gives its tree through an interface of its own.
  void* source = nullptr;
  ASSERT_EQ(harness().document_object().query_interface(lumara::IDocumentTree::iid, &source),
            platform::component::kOk);
  std::vector<forms::Change> tree;
  HResult got_tree = static_cast<lumara::IDocumentTree*>(source)->current_tree(&tree);
  // query_interface handed out a reference that has to be given back. Releasing it before the
  // result is asserted keeps a failed call from leaking it.
  static_cast<lumara::IDocumentTree*>(source)->release();
  ASSERT_EQ(got_tree, platform::component::kOk);
  // Has to stop the test on a mismatch, because the loop indexes expected by the positions of
  // tree.
  ASSERT_EQ(tree.size(), expected.size());
  for (size_t i = 0; i < tree.size(); ++i) {
    const forms::Change& got = tree[i];
    const forms::Change& want = expected[i];
    SCOPED_TRACE(forms::display_name(want.name, want.index));
    EXPECT_EQ(got.kind, forms::Change::Kind::Create);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.index, want.index);
    EXPECT_EQ(got.cls, want.cls);
    EXPECT_EQ(got.container, want.container);
    EXPECT_EQ(got.props, want.props);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CurrentTreeTest,
    ::testing::Values(
        Scenario{"Drawn", [](forms::Form&, IDocumentObject&) {}},
        Scenario{"TabsSwitchedAndScrolled",
                 [](forms::Form& form, IDocumentObject&) {
                   // The tab ends where it began, but the scroll bar stays at 300, so the tree has
                   // to carry both a restored and a lasting change.
                   auto& tabs = dynamic_cast<forms::TabControl&>(*form.find("SSTab1(0)"));
                   tabs.set_tab(1);
                   dynamic_cast<forms::ScrollBar&>(*form.find("HScroll1")).set_value(300);
                   tabs.set_tab(0);
                 }},
        Scenario{"TextTyped",
                 [](forms::Form& form, IDocumentObject& document) {
                   type_text(document, element_of(form, forms::ControlClass::TextBox), "typed");
                 }},
        Scenario{"MovedIntoAnotherBoxAndRestacked",
                 [](forms::Form& form, IDocumentObject&) {
                   auto& page = dynamic_cast<forms::PictureBox&>(*form.find("Picture2(0)"));
                   forms::Control& label = element_of(form, forms::ControlClass::Label);
                   // The label goes into the page and later back to no container, whereas the
                   // shape stays inside. The restacking in between happens while the label is
                   // still in the page.
                   label.set_container(&page);
                   label.zorder(1);
                   element_of(form, forms::ControlClass::Shape).set_container(&page);
                   element_of(form, forms::ControlClass::TextBox).zorder(1);
                   page.zorder(0);
                   label.set_container(nullptr);
                   label.set_caption("moved back");
                 }},
        Scenario{"ElementsUnloadedAndLoadedAgain",
                 [](forms::Form& form, IDocumentObject&) {
                   forms::Control& label = element_of(form, forms::ControlClass::Label);
                   forms::ControlArrayBase& labels = *form.array(label.name());
                   // Copied out first, because label refers to an element that the next line
                   // unloads.
                   int16_t index = *label.index();
                   labels.unload(index);
                   forms::Control& again = labels.load(index);
                   again.set_visible(true);
                   // With three elements this loads index 43, so the array's indexes need not be
                   // consecutive.
                   labels.load(static_cast<int16_t>(labels.count() + 40)).set_visible(true);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumara::testing
