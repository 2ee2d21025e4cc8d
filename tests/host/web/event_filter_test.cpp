/*
 * Drives EventTargets, a copy of the drawn controls, through its apply() and checks what
 * judge_event() then says about a user's event. Small builders make the Create, Set, Destroy,
 * Reparent and ZOrder changes, and tree() replays a fixed set of them as the common starting
 * point. The tests then judge events against that tree as it stands, after a few further changes,
 * and after hundreds of them. The expected verdicts depend on ids, containers and last told values
 * set in tree(), so a change there can alter the meaning of rows in every test.
 */
#include "host/web/event_filter.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

using platform::forms::Change;
using platform::forms::ControlClass;
using platform::forms::Property;
using platform::forms::PropertyList;
using platform::forms::PropertyValue;
using Kind = lumara::UserEvent::Kind;

// The index decides how events address the control: "Text1" with index 1 is reached as "Text1(1)",
// while "VScroll1" with no index is reached by its bare name. The container is the id of another
// control, not its name.
Change create(int id, const char* name, std::optional<int> index, ControlClass cls,
              std::optional<int> container, PropertyList props) {
  Change c;
  c.kind = Change::Kind::Create;
  c.id = id;
  c.name = name;
  c.index = index;
  c.cls = cls;
  c.container = container;
  c.props = std::move(props);
  return c;
}

// Fills only the fields a Set needs. The control is found by id alone, so name, index, class and
// container keep their defaults.
Change set(int id, Property prop, PropertyValue value) {
  Change c;
  c.kind = Change::Kind::Set;
  c.id = id;
  c.prop = prop;
  c.value = std::move(value);
  return c;
}

// A shown main view holding a text box, a hidden page container holding a button, a shown
// scroll bar and a hidden test-panel button.
EventTargets tree() {
  EventTargets t;
  t.apply(create(1, "Picture1", 0, ControlClass::PictureBox, std::nullopt,
                 PropertyList({{Property::Visible, true}})));
  t.apply(create(2, "Text1", 1, ControlClass::TextBox, 1,
                 PropertyList({{Property::Visible, true}, {Property::Text, std::string()}})));
  // Replaces the empty text given at creation, so the later Echo for "order_no" shows that a Set
  // after the Create counts as the last told text.
  t.apply(set(2, Property::Text, std::string("order_no")));
  t.apply(create(3, "Picture2", 0, ControlClass::PictureBox, std::nullopt,
                 PropertyList({{Property::Visible, false}})));
  // Visible in its own right but inside container 3, which is hidden. A Hidden verdict for it can
  // therefore come only from looking at the container.
  t.apply(create(4, "Command2", 2, ControlClass::CommandButton, 3,
                 PropertyList({{Property::Visible, true}})));
  t.apply(create(5, "VScroll1", std::nullopt, ControlClass::VScrollBar, std::nullopt,
                 PropertyList({{Property::Visible, true}, {Property::Value, int32_t{0}}})));
  t.apply(create(6, "Command0", std::nullopt, ControlClass::CommandButton, std::nullopt,
                 PropertyList({{Property::Visible, false}})));
  t.apply(create(7, "SSTab1", 0, ControlClass::TabControl, std::nullopt,
                 PropertyList({{Property::Visible, true}, {Property::Tab, int32_t{0}}})));
  // The value here is a bool, while an Option event carries an integer. Expecting Echo for value 1
  // means that true and 1 have to compare as the same state.
  t.apply(create(8, "Option1", 1, ControlClass::OptionButton, 1,
                 PropertyList({{Property::Visible, true}, {Property::Value, true}})));
  t.apply(create(9, "Combo1", 1, ControlClass::ComboBox, 1,
                 PropertyList({{Property::Visible, true}, {Property::Text, std::string()}})));
  t.apply(create(10, "Dir1", 1, ControlClass::DirListBox, 1,
                 PropertyList({{Property::Visible, true}})));
  return t;
}

// Kinds that carry no text or number leave the defaults. Text and Select rows pass the text, while
// Scroll, Tab, Option and Check rows pass an empty text and then the value.
lumara::UserEvent event(Kind kind, const char* control, std::string text = {}, int32_t value = 0) {
  return {kind, control, std::move(text), value};
}

TEST(EventFilterTest, OnlyEventsOfShownControlsWithNewValuesGoThrough) {
  EventTargets t = tree();
  struct Case {
    lumara::UserEvent event;
    EventVerdict verdict;
  } cases[] = {
      {event(Kind::Text, "Text1(1)", "42"), EventVerdict::Deliver},
      {event(Kind::Text, "Text1(1)", "order_no"), EventVerdict::Echo},
      {event(Kind::Text, "Text1(2)", "42"), EventVerdict::UnknownControl},
      {event(Kind::Click, "Command0"), EventVerdict::Hidden},
      {event(Kind::Click, "Command2(2)"), EventVerdict::Hidden},  // its container is hidden
      {event(Kind::Scroll, "VScroll1", "", 600), EventVerdict::Deliver},
      {event(Kind::Scroll, "VScroll1", "", 0), EventVerdict::Echo},
      {event(Kind::Scroll, "Text1(1)", "", 5), EventVerdict::WrongClass},
      {event(Kind::Tab, "SSTab1(0)", "", 1), EventVerdict::Deliver},
      {event(Kind::Tab, "SSTab1(0)", "", 0), EventVerdict::Echo},
      {event(Kind::Option, "Option1(1)", "", 1), EventVerdict::Echo},
      {event(Kind::Check, "Option1(1)", "", 1), EventVerdict::WrongClass},
      // The classes the document applies each event to, and no others.
      {event(Kind::Select, "Combo1(1)", "a"), EventVerdict::Deliver},
      {event(Kind::Text, "Combo1(1)", "a"), EventVerdict::WrongClass},
      {event(Kind::Select, "Dir1(1)", "a"), EventVerdict::WrongClass},
      {event(Kind::Click, "Text1(1)"), EventVerdict::WrongClass},
  };
  // All rows share one tree, so a verdict must not record the event's value. If delivering the
  // scroll to 600 were remembered, the next row's scroll to 0 would no longer be an Echo.
  for (const Case& c : cases) {
    EXPECT_EQ(judge_event(t, c.event), c.verdict)
        << c.event.control << " " << static_cast<int>(c.event.kind);
  }
}

TEST(EventFilterTest, AnUnloadedControlTakesNoEvents) {
  EventTargets t = tree();
  Change destroy;
  destroy.kind = Change::Kind::Destroy;
  // Id 2 is Text1(1). Its container, id 1, stays loaded and shown, so the verdict has to be
  // UnknownControl and not Hidden.
  destroy.id = 2;
  t.apply(destroy);
  EXPECT_EQ(judge_event(t, event(Kind::Text, "Text1(1)", "42")), EventVerdict::UnknownControl);
}

// For Reparent the container is the new parent's id: with_kind(Reparent, 5, 3) puts VScroll1 into
// the hidden Picture2. Destroy rows leave it out.
Change with_kind(Change::Kind kind, int id, std::optional<int> container = std::nullopt) {
  Change c;
  c.kind = kind;
  c.id = id;
  c.container = container;
  return c;
}

// The copy keeps only what judging needs: changes to everything else, and changes after the
// window was drawn, must leave it judging as the document would.
TEST(EventFilterTest, VerdictsFollowTheChangesMadeAfterDrawing) {
  struct Case {
    const char* what;
    std::vector<Change> changes;
    lumara::UserEvent event;
    EventVerdict verdict;
  } cases[] = {
      {"a property not kept changes nothing",
       {set(2, Property::Left, 120.0f), set(2, Property::Caption, std::string("x"))},
       event(Kind::Text, "Text1(1)", "order_no"),
       EventVerdict::Echo},
      {"a container hidden hides what it holds",
       {set(1, Property::Visible, false)},
       event(Kind::Text, "Text1(1)", "42"),
       EventVerdict::Hidden},
      {"a control moved out of a hidden container is shown",
       {with_kind(Change::Kind::Reparent, 4, 1)},
       event(Kind::Click, "Command2(2)"),
       EventVerdict::Deliver},
      {"a control moved into a hidden container is hidden",
       {with_kind(Change::Kind::Reparent, 5, 3)},
       event(Kind::Scroll, "VScroll1", "", 600),
       EventVerdict::Hidden},
      {"a control whose container was unloaded is hidden",
       {with_kind(Change::Kind::Destroy, 1)},
       event(Kind::Text, "Text1(1)", "42"),
       EventVerdict::Hidden},
      {"restacking changes nothing",
       {with_kind(Change::Kind::ZOrder, 2, 1)},
       event(Kind::Text, "Text1(1)", "order_no"),
       EventVerdict::Echo},
      {"a value told later is an echo",
       {set(5, Property::Value, int32_t{600})},
       event(Kind::Scroll, "VScroll1", "", 600),
       EventVerdict::Echo},
      {"an option told off takes a click on",
       {set(8, Property::Value, false)},
       event(Kind::Option, "Option1(1)", "", 1),
       EventVerdict::Deliver},
      {"an element loaded again is judged by its new properties",
       {with_kind(Change::Kind::Destroy, 2),
        create(12, "Text1", 1, ControlClass::TextBox, 1,
               PropertyList({{Property::Visible, true}, {Property::Text, std::string("42")}}))},
       event(Kind::Text, "Text1(1)", "order_no"),
       EventVerdict::Deliver},
      {"a create of a known id replaces the control",
       {create(6, "Command0", std::nullopt, ControlClass::CommandButton, std::nullopt,
               PropertyList({{Property::Left, 0.0f}, {Property::Visible, true}}))},
       event(Kind::Click, "Command0"),
       EventVerdict::Deliver},
      {"a control whose id is lower than the others' is found",
       {create(-3, "HScroll1", std::nullopt, ControlClass::HScrollBar, std::nullopt,
               PropertyList({{Property::Visible, true}, {Property::Value, int32_t{7}}}))},
       event(Kind::Scroll, "HScroll1", "", 7),
       EventVerdict::Echo},
      {"a set for an unknown control changes nothing",
       {set(99, Property::Visible, false), with_kind(Change::Kind::Destroy, 99)},
       event(Kind::Tab, "SSTab1(0)", "", 1),
       EventVerdict::Deliver},
  };
  for (const Case& c : cases) {
    // Each row starts from a fresh tree because its changes are lasting. Destroying control 1 in
    // one row would otherwise leave Text1(1) hidden in the rows after it.
    EventTargets t = tree();
    for (const Change& change : c.changes) {
      // Changes are applied in the order listed. The reload row relies on this: id 2 is destroyed
      // before id 12 takes over the name "Text1" and index 1.
      t.apply(change);
    }
    EXPECT_EQ(judge_event(t, c.event), c.verdict) << c.what;
  }
}

// Texts told again and controls unloaded leave bytes behind that the copy drops from time to
// time: every control left must keep its own name and last text through that.
TEST(EventFilterTest, NamesAndTextsSurviveManyChangesAndUnloads) {
  EventTargets t = tree();
  for (int i = 0; i < 200; ++i) {
    t.apply(set(2, Property::Text, "typed " + std::to_string(i)));
    // The length switches between 40 and 1 so that stored texts both grow and shrink. The last
    // round has i = 199, and 199 % 3 is 1, so Combo1 ends with a single "x".
    t.apply(set(9, Property::Text, std::string(i % 3 == 0 ? 40 : 1, 'x')));
  }
  // Container 3 goes before the button 4 it holds, so a control is also unloaded after its
  // container has gone. Command0, id 6, was merely hidden before and must now be unknown.
  for (int id : {3, 4, 6}) {
    t.apply(with_kind(Change::Kind::Destroy, id));
  }
  // After this both "x" and "" are expected to be delivered: the earlier text no longer counts as
  // told, and the number does not count as an empty text either.
  t.apply(set(9, Property::Text, 7));  // not a text: nothing was told as its text
  struct Case {
    lumara::UserEvent event;
    EventVerdict verdict;
  } cases[] = {
      {event(Kind::Text, "Text1(1)", "typed 199"), EventVerdict::Echo},
      {event(Kind::Text, "Text1(1)", "typed 198"), EventVerdict::Deliver},
      {event(Kind::Select, "Combo1(1)", std::string(1, 'x')), EventVerdict::Deliver},
      {event(Kind::Select, "Combo1(1)", ""), EventVerdict::Deliver},
      {event(Kind::Click, "Command0"), EventVerdict::UnknownControl},
      {event(Kind::Tab, "SSTab1(0)", "", 0), EventVerdict::Echo},
      {event(Kind::Option, "Option1(1)", "", 1), EventVerdict::Echo},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(judge_event(t, c.event), c.verdict) << c.event.control << " " << c.event.text;
  }
  // Ten controls were created and three destroyed. The 401 Set changes must neither add nor remove
  // an entry.
  EXPECT_EQ(t.size(), 7u);
}

}  // namespace
}  // namespace host::web
