// What a loaded element takes from its array's template: every design-time property as element 0
// held it when the document was made (bit for bit), hidden, in the container element 0 lay in
// then, in front of its siblings, answering with element 0's current handlers.

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "fake_host.h"
#include "platform/forms/form.h"
#include "support/platform/change_json.h"

namespace platform::forms::testing {
namespace {

// A property list in words, each single-precision number as its bits (so -0 is not 0).
std::string exact(const PropertyList& props) {
  std::ostringstream out;
  for (const PropertySetting& s : props.settings()) {
    out << property_name(s.property) << '=';
    if (const float* f = std::get_if<float>(&s.value)) {
      out << "bits:" << std::bit_cast<uint32_t>(*f);
    } else {
      out << value_json(s.value).dump();
    }
    out << ' ';
  }
  return out.str();
}

// One array of every class, each template placed, on a form whose design time the test ends.
struct EveryClass {
  explicit EveryClass(FakeHost& host) : form(host) {}

  template <typename T>
  ControlArray<T>& add(std::unique_ptr<T> c) {
    if constexpr (!std::is_same_v<T, Line>) {
      c->set_left(100);
      c->set_top(200);
      c->set_width(300);
      c->set_height(400);
    }
    ControlArray<T>& a = form.add_array(std::move(c));
    all.push_back(&a);
    return a;
  }

  Form form;
  std::vector<ControlArrayBase*> all;
  ControlArray<PictureBox>& picture = add(std::make_unique<PictureBox>("Picture1"));
  ControlArray<ScrollBar>& hscroll =
      add(std::make_unique<ScrollBar>(ControlClass::HScrollBar, "HScroll1"));
  ControlArray<ScrollBar>& vscroll =
      add(std::make_unique<ScrollBar>(ControlClass::VScrollBar, "VScroll1"));
  ControlArray<CommandButton>& command =
      add(std::make_unique<CommandButton>("Command1", "Command1"));
  ControlArray<TextBox>& text = add(std::make_unique<TextBox>("Text1", "Text1"));
  ControlArray<Label>& label = add(std::make_unique<Label>("Label1", "Label1"));
  ControlArray<CheckBox>& check = add(std::make_unique<CheckBox>("Check1", "Check1"));
  ControlArray<ComboBox>& combo = add(std::make_unique<ComboBox>("Combo1", "Combo1"));
  ControlArray<ListBox>& list = add(std::make_unique<ListBox>("List1"));
  ControlArray<OptionButton>& option = add(std::make_unique<OptionButton>("Option1", "Option1"));
  ControlArray<DataGrid>& grid = add(std::make_unique<DataGrid>("DataGrid1"));
  ControlArray<Shape>& shape = add(std::make_unique<Shape>("Shape1"));
  ControlArray<Line>& line = add(std::make_unique<Line>("Line1", 10, 20, 30, 40));
  ControlArray<DirListBox>& dir = add(std::make_unique<DirListBox>("Dir1"));
  ControlArray<TabControl>& tab = add(std::make_unique<TabControl>("SSTab1"));
};

// Every template away from where a new control of its class starts, in every property it has;
// texts long enough to need more than one byte for their length, one holding a NUL.
void move_everything(EveryClass& e) {
  const std::string long_tag = std::string(130, 't') + '\0' + "end";
  for (ControlArrayBase* a : e.all) {
    Control& c = a->element(0);
    c.set_tag(long_tag);
    if (c.cls() != ControlClass::Line) {
      c.set_left(-7.25f);
      c.set_top(1e-3f);
      c.set_width(0);
    }
  }
  e.label(0).set_left(-0.0f);
  e.hscroll(0).set_max(-5);
  e.hscroll(0).set_value(-3);
  e.hscroll(0).set_small_change(7);
  e.hscroll(0).set_large_change(32767);
  e.vscroll(0).set_max(10);
  e.vscroll(0).set_value(10);
  e.command(0).set_caption("A caption longer than fifteen");
  e.text(0).set_text("");
  e.label(0).set_caption("");
  e.check(0).set_value(2);
  e.option(0).set_value(true);
  e.list(0).set_text("chosen");
  e.combo(0).set_text(std::string(200, 'c'));
  e.grid(0).columns().insert(0, {{"First", -1.5f, 2}, {"", 0.0f, 1}});
  e.shape(0).set_border_style(0);
  e.shape(0).set_draw_mode(1);
  e.shape(0).set_fill_style(0);
  e.line(0).set_x1(-0.0f);
  e.line(0).set_y2(99.5f);
  e.tab(0).set_tabs(5);
  e.tab(0).set_tab(4);
  e.tab(0).set_current_caption("Last");
  e.tab(0).set_tabs_per_row(2);
  e.tab(0).set_property(TabControl::kDispStored, int64_t{-9});
}

void move_into_picture(EveryClass& e) {
  for (ControlArrayBase* a : e.all) {
    if (a != &e.picture) {
      a->element(0).set_container(&e.picture(0));
    }
  }
}

void back_onto_document(EveryClass& e) {
  for (ControlArrayBase* a : e.all) {
    a->element(0).set_container(nullptr);
  }
}

void load_one_of_each(EveryClass& e) {
  for (ControlArrayBase* a : e.all) {
    a->load(1);
  }
}

void nothing(EveryClass&) {}

TEST(ArraySnapshot, LoadedElementsCarryTheTemplateAsTheDocumentWasMade) {
  struct Case {
    const char* what;
    std::function<void(EveryClass&)> before;  // while the document is being made
    std::function<void(EveryClass&)> after;   // once it is made, before the loads compared
  };
  const Case cases[] = {
      {"design-time values", nothing, nothing},
      {"every property changed while the document is made", move_everything, nothing},
      {"every property changed once it is made", nothing, move_everything},
      {"changed before and again after", move_everything,
       [](EveryClass& e) {
         e.text(0).set_text("typed");
         e.tab(0).set_tabs(1);
         e.grid(0).columns().add(0);
         e.hscroll(0).set_max(32767);
       }},
      {"templates in a picture box", move_into_picture, nothing},
      {"templates moved into a picture box once made", nothing, move_into_picture},
      {"templates moved out of their picture box once made", move_into_picture, back_onto_document},
      {"a load while the document is made, then changes before it is made",
       [](EveryClass& e) {
         load_one_of_each(e);
         move_everything(e);
       },
       [](EveryClass& e) {
         for (ControlArrayBase* a : e.all) {
           a->unload(1);
         }
         e.label(0).set_caption("after");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    EveryClass e(host);
    c.before(e);

    // What a copy of each template taken now gives a loaded element.
    struct Expected {
      std::string props;
      PictureBox* container;
    };
    std::vector<Expected> expected;
    for (ControlArrayBase* a : e.all) {
      PropertyList props = a->element(0).properties();
      props.set(Property::Visible, false);
      expected.push_back({exact(props), a->element(0).container()});
    }
    e.form.finish_design({});
    c.after(e);

    for (size_t i = 0; i < e.all.size(); ++i) {
      ControlArrayBase& a = *e.all[i];
      SCOPED_TRACE(a.name());
      host.changes.clear();
      Control& loaded = a.load(2);
      EXPECT_EQ(exact(loaded.properties()), expected[i].props);
      EXPECT_EQ(loaded.container(), expected[i].container);
      EXPECT_EQ(loaded.display_name(), a.name() + "(2)");
      EXPECT_EQ(loaded.cls(), a.element(0).cls());
      EXPECT_EQ(e.form.stacking(loaded.container()).back(), &loaded);
      ASSERT_EQ(host.changes.size(), 1u);
      EXPECT_EQ(host.changes[0].kind, Change::Kind::Create);
      EXPECT_EQ(exact(host.changes[0].props), expected[i].props);
      // A second element is made from the same snapshot.
      EXPECT_EQ(exact(a.load(3).properties()), expected[i].props);
    }
  }
}

// Handlers are not part of the snapshot: an element answers with its template's handler at the
// time it is loaded, and a template whose handler was taken away gives none.
TEST(ArraySnapshot, LoadedElementsAnswerWithTheTemplatesCurrentHandler) {
  struct Case {
    const char* what;
    bool replaced;  // else taken away once the document is made
  };
  for (const Case& c : {Case{"replaced", true}, Case{"taken away", false}}) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    EveryClass e(host);
    std::vector<std::string> heard;
    e.tab(0).on_click = [&](int16_t index, int16_t) {
      heard.push_back("old tab " + std::to_string(index));
    };
    e.command(0).on_click = [&] { heard.push_back("old command"); };
    e.hscroll(0).on_change = [&] { heard.push_back("old scroll"); };
    e.form.finish_design({});
    if (c.replaced) {
      e.tab(0).on_click = [&](int16_t index, int16_t previous) {
        heard.push_back("tab " + std::to_string(index) + " from " + std::to_string(previous));
      };
      e.command(0).on_click = [&] { heard.push_back("command"); };
      e.hscroll(0).on_change = [&] { heard.push_back("scroll"); };
    } else {
      e.tab(0).on_click = nullptr;
      e.command(0).on_click = nullptr;
      e.hscroll(0).on_change = nullptr;
    }

    e.tab.load(1).set_tab(2);
    CommandButton& button = e.command.load(1);
    if (button.on_click) {
      button.on_click();
    }
    e.hscroll.load(1).set_value(4);
    const std::vector<std::string> want =
        c.replaced ? std::vector<std::string>{"tab 1 from 0", "command", "scroll"}
                   : std::vector<std::string>{};
    EXPECT_EQ(heard, want);
  }
}

}  // namespace
}  // namespace platform::forms::testing
