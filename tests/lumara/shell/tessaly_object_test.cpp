// The tessaly object's interfaces: dispatch by id and by name, user events mapped to the
// form, run-time errors that escape a handler, cancellation, and the members dump.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/component/component_library.h"
#include "lumara/shell/tessaly_object.h"
#include "support/document_fixture.h"

namespace lumara {
namespace {

namespace pc = platform::component;
using host::ComPtr;
using pc::Variant;

// Uses the object with no site attached, as the item methods and the lookup of names work without
// one.
class DispatchTest : public ::testing::Test {
 protected:
  ComPtr<TessalyObject> object = ComPtr<TessalyObject>::adopt(create_tessaly_object());
  // Obtained from object, so object has to be declared first.
  ComPtr<pc::IDispatch> dispatch = object.as<pc::IDispatch>();
};

TEST_F(DispatchTest, CallsMethodsByDispatchId) {
  std::vector<Variant> args = {std::string("a|b|c"), std::string("|")};
  Variant result;
  // Through dispatch the count comes back as an int16_t variant, the method's own result type.
  ASSERT_EQ(dispatch->invoke(kDispItemCount, args, &result, nullptr), pc::kOk);
  EXPECT_EQ(result, Variant(int16_t{3}));

  // Numbers arrive as whatever the caller has (a page script's are doubles or texts) and are
  // written back as the parameter's own type, since every parameter is by reference.
  args = {std::string("a|b|c"), 2.0, std::string("3"), std::string("|")};
  ASSERT_EQ(dispatch->invoke(kDispItem, args, &result, nullptr), pc::kOk);
  EXPECT_EQ(result, Variant(std::string("b|c")));
  // The caller's vector itself is changed: the double 2.0 and the text "3" have become int16_t
  // values.
  EXPECT_EQ(args[1], Variant(int16_t{2}));
  EXPECT_EQ(args[2], Variant(int16_t{3}));
}

TEST_F(DispatchTest, FindsMethodsAndParametersByName) {
  std::vector<pc::DispId> ids;
  // The first name is the method and those after it are its parameters, answered with their
  // zero-based positions: separator is 1 and path_str is 0, in whatever order they are asked.
  // "ITEMCOUNT" shows that case does not matter.
  ASSERT_EQ(dispatch->ids_of_names({"ITEMCOUNT", "separator", "path_str"}, ids), pc::kOk);
  EXPECT_EQ(ids, std::vector<pc::DispId>({kDispItemCount, 1, 0}));
  ASSERT_EQ(dispatch->ids_of_names({"view_form"}, ids), pc::kOk);
  EXPECT_EQ(ids, std::vector<pc::DispId>({kDispViewForm}));
  ASSERT_EQ(dispatch->ids_of_names({"item"}, ids), pc::kOk);
  EXPECT_EQ(ids, std::vector<pc::DispId>({kDispItem}));

  EXPECT_EQ(dispatch->ids_of_names({"no_such_method"}, ids), pc::kUnknownName);
  // The list is filled even on failure, with -1 for a name that was not found.
  EXPECT_EQ(ids, std::vector<pc::DispId>({-1}));
  EXPECT_EQ(dispatch->ids_of_names({"item", "path_str", "nope"}, ids), pc::kUnknownName);
  // One unknown name fails the call as a whole, but the names that were found still get their ids.
  EXPECT_EQ(ids, std::vector<pc::DispId>({kDispItem, 0, -1}));
}

TEST_F(DispatchTest, RefusesBadCalls) {
  Variant result;
  std::vector<Variant> two = {std::string("a"), std::string("|")};
  // The arguments would suit ItemCount, so the unknown id is the sole reason for the refusal.
  EXPECT_EQ(dispatch->invoke(12345, two, &result, nullptr), pc::kMemberNotFound);
  std::vector<Variant> one = {std::string("a")};
  EXPECT_EQ(dispatch->invoke(kDispItemCount, one, &result, nullptr), pc::kBadParamCount);
  // "x" stands where a number is needed. A text such as "3" is accepted in that place, so it is
  // the content that fails and not the type.
  std::vector<Variant> not_a_number = {std::string("a"), std::string("x"), int16_t{1},
                                       std::string("|")};
  EXPECT_EQ(dispatch->invoke(kDispItem, not_a_number, &result, nullptr), pc::kTypeMismatch);
  // 40000 is above 32767, the largest int16_t. A number that does not fit its parameter is a type
  // mismatch, not the overflow error that the method itself reports.
  std::vector<Variant> too_big = {std::string("a"), 40000, int16_t{1}, std::string("|")};
  EXPECT_EQ(dispatch->invoke(kDispItem, too_big, &result, nullptr), pc::kTypeMismatch);
}

TEST_F(DispatchTest, ReportsARunTimeErrorAsAnException) {
  std::vector<Variant> args = {std::string(32767, '|'), std::string("|")};
  Variant result;
  pc::ExcepInfo excep;
  // A direct call returns the run-time error as its result code; through dispatch the code is the
  // general kException, and the number and text travel in excep.
  EXPECT_EQ(dispatch->invoke(kDispItemCount, args, &result, &excep), pc::kException);
  EXPECT_EQ(excep.number, 6);
  EXPECT_FALSE(excep.description.empty());
}

TEST_F(DispatchTest, ViewFormNeedsASite) {
  // view_form takes its parameters by reference, so each needs a variable, even those left empty.
  int32_t form = 1, rc = 0;
  std::string user, password, type = "oracle", server, name;
  int16_t result = 0;
  // Checks only that the call fails and leaves the exact code open.
  EXPECT_FALSE(
      pc::succeeded(object->view_form(form, rc, user, password, type, server, name, result)));
}

TEST(TessalyObject, HandsOutItsInterfacesWithOneIdentity) {
  ComPtr<TessalyObject> object = ComPtr<TessalyObject>::adopt(create_tessaly_object());
  // COM requires that asking for IUnknown gives the same pointer from whichever interface one
  // starts, as hosts compare these pointers to tell objects apart. The two routes start from
  // different interfaces for that reason.
  ComPtr<pc::IUnknown> a = object.as<ITessaly>().as<pc::IUnknown>();
  ComPtr<pc::IUnknown> b = object.as<IDocumentObject>().as<pc::IUnknown>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_TRUE(object.as<pc::IDispatch>());
  // An interface the object does not have yields an empty pointer.
  EXPECT_FALSE(object.as<pc::IClassFactory>());
  // Without a site there is no document yet, although the object already hands out its interfaces.
  EXPECT_EQ(object->document(), nullptr);
}

// Sends user events to a document in the fixture's harness and keeps the error text of the latest
// one.
class EventTest : public testing::DocumentFixture {
 protected:
  IDocumentObject& events() { return harness().document_object(); }
  pc::HResult fire(UserEvent::Kind kind, const std::string& control, int32_t value = 0,
                   const std::string& text = "") {
    // Cleared before each event, so text found afterwards belongs to this event and not to an
    // earlier one.
    escaped.clear();
    // The event's fields run control, text, value, while fire takes the value before the text; the
    // order here is deliberate.
    return events().fire_event({kind, control, text, value}, &escaped);
  }
  std::string escaped;
};

TEST_F(EventTest, EventsReachVisibleControlsOfTheirKind) {
  using Kind = UserEvent::Kind;
  Document& d = doc();
  // Events reach visible controls only, so each target is shown first.
  d.controls().HScroll1->set_visible(true);
  // The range must include the 7 sent below; a value above the maximum is a run-time error.
  d.controls().HScroll1->set_max(100);
  (*d.controls().main.tabs)(0).set_visible(true);
  // Index 1 of these control arrays has to be loaded before it can be used, unlike index 0 of the
  // tabs and texts, which is used directly.
  d.controls().main.checks->load(1).set_visible(true);
  d.controls().main.options->load(1).set_visible(true);
  d.controls().main.combos->load(1).set_visible(true);
  d.controls().main.lists->load(1).set_visible(true);
  (*d.controls().main.texts)(0).set_visible(true);
  int changes = 0;
  // Counts the handler's calls, to show that one scroll event sets the value and raises a single
  // change.
  d.controls().HScroll1->on_change = [&] { ++changes; };

  EXPECT_EQ(fire(Kind::Scroll, "HScroll1", 7), pc::kOk);
  EXPECT_EQ(d.controls().HScroll1->value(), 7);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(fire(Kind::Tab, "SSTab1(0)", 2), pc::kOk);
  EXPECT_EQ((*d.controls().main.tabs)(0).tab(), 2);
  EXPECT_EQ(fire(Kind::Check, "Check1(1)", 1), pc::kOk);
  EXPECT_EQ((*d.controls().main.checks)(1).value(), 1);
  EXPECT_EQ(fire(Kind::Option, "Option1(1)", 1), pc::kOk);
  EXPECT_TRUE((*d.controls().main.options)(1).value());
  // For combo boxes and lists the entry is chosen by its text; the number passed is just 0.
  EXPECT_EQ(fire(Kind::Select, "Combo1(1)", 0, "second"), pc::kOk);
  EXPECT_EQ((*d.controls().main.combos)(1).text(), "second");
  EXPECT_EQ(fire(Kind::Select, "List1(1)", 0, "entry"), pc::kOk);
  EXPECT_EQ((*d.controls().main.lists)(1).text(), "entry");
  EXPECT_EQ(fire(Kind::Text, "Text1(0)", 0, "typed"), pc::kOk);
  EXPECT_EQ((*d.controls().main.texts)(0).text(), "typed");
}

TEST_F(EventTest, DropsEventsNoControlTakes) {
  using Kind = UserEvent::Kind;
  Document& d = doc();
  (*d.controls().main.texts)(0).set_visible(true);
  // The label and the text box are made visible so that the two "wrong kind" cases fail for their
  // kind and not for being hidden.
  d.controls().main.labels->load(1).set_visible(true);
  struct Case {
    const char* what;
    UserEvent::Kind kind;
    const char* control;
  };
  const Case cases[] = {
      {"no such control", Kind::Click, "Nothing1"},
      {"not loaded", Kind::Check, "Check1(4)"},
      {"hidden", Kind::Click, "Command0"},
      {"hidden scroll bar", Kind::Scroll, "HScroll1"},
      {"wrong kind: click on a text box", Kind::Click, "Text1(0)"},
      {"wrong kind: text on a label", Kind::Text, "Label1(1)"},
  };
  for (const Case& c : cases) {
    // A dropped event answers kFalse, which tells the host that no control took it, and is not an
    // error code.
    EXPECT_EQ(fire(c.kind, c.control, 1, "x"), pc::kFalse) << c.what;
    // "Text1" is the box's starting text, and each event carries "x", so this would reveal an
    // event that reached the box by mistake.
    EXPECT_EQ((*d.controls().main.texts)(0).text(), "Text1") << c.what;
  }
}

TEST_F(EventTest, AnEscapedRunTimeErrorFailsTheEventWithItsDescription) {
  doc().controls().HScroll1->set_visible(true);
  doc().controls().HScroll1->set_max(10);
  // 11 is one above the maximum of 10 and gives error 380, whereas 70000 does not fit in 16 bits
  // and gives error 6 instead.
  pc::HResult hr = fire(UserEvent::Kind::Scroll, "HScroll1", 11);
  EXPECT_EQ(hr, pc::runtime_error_result(380));
  EXPECT_FALSE(escaped.empty());
  EXPECT_EQ(fire(UserEvent::Kind::Scroll, "HScroll1", 70000), pc::runtime_error_result(6));
  // The document lives on and takes the next event.
  EXPECT_EQ(fire(UserEvent::Kind::Scroll, "HScroll1", 3), pc::kOk);
}

TEST_F(EventTest, ACancellationIsNeverCaught) {
  doc().controls().Command0->set_visible(true);
  // The handler throws the cancellation in the middle of an ordinary click.
  doc().controls().Command0->on_click = [] { throw forms::Cancelled{}; };
  // Run-time errors become result codes, but a cancellation has to pass through fire_event to its
  // caller; turning it into a result code would stop it from unwinding the work.
  EXPECT_THROW(fire(UserEvent::Kind::Click, "Command0"), forms::Cancelled);
}

TEST_F(EventTest, MembersDumpMasksThePassword) {
  state::DocumentMembers& m = doc().members();
  m.conn_str = "User Id=u;Password=s3cret;Data Source=srv;Provider=MSDAORA";
  // The two groups have separate names in the dump: main_counts.label appears as label1_count and
  // page_counts.tab as tab2_count.
  m.main_counts.label = 4;
  m.page_counts.tab = 1;
  m.tab_error = "Specified TAB Form not found";
  m.cur_rc_objid = 77;
  std::string text;
  ASSERT_EQ(events().members_json(&text), pc::kOk);
  // Searches the raw text before parsing, so the password may not turn up under any other key
  // either.
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  auto j = nlohmann::json::parse(text);
  // Only the password's value is replaced; the other parts of the connection string stay readable
  // and in their order.
  EXPECT_EQ(j["conn_str"], "User Id=u;Password=***;Data Source=srv;Provider=MSDAORA");
  EXPECT_EQ(j["label1_count"], 4);
  EXPECT_EQ(j["tab2_count"], 1);
  EXPECT_EQ(j["tab_error"], "Specified TAB Form not found");
  EXPECT_EQ(j["cur_rc_objid"], 77);
}

}  // namespace
}  // namespace lumara
