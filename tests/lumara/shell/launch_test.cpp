// The start-up handler against addresses, and the test panel. view_form's parameters are seen
// through what it leaves behind: the connection string it builds, the configuration id it keeps
// once connected, and the window query it runs.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/shared/property_json.h"
#include "lumara/repository/connect.h"
#include "lumara/repository/queries.h"
#include "support/document_fixture.h"

namespace lumara {
namespace {

namespace pc = platform::component;
using testing::DocumentFixture;

// What view_form should have been given. The members stand in the order of the seven items in the
// address, so a case's braces read like its address: "1|0|u||oracle|srv|" becomes {1, 0, "u", "",
// "oracle", "srv", ""}.
struct ExpectedCall {
  int32_t form_objid;
  int32_t rc_objid;
  std::string user_name, password, db_type, db_server, db_name;
};

// Many documents share the one site of the fixture, so start() clears the site's records before
// each new document, and the checks below then see that document's traffic alone.
class LaunchTest : public DocumentFixture {
 protected:
  LaunchTest() {
    // "srv" reaches the test repository both as an Oracle data source and as a SQL Server.
    site.route(repo, "srv");
    site.mutable_data_environment().routing.servers["srv"] = repo.odbc_connection_string();
    site.mutable_settings().routing.servers["srv"] = repo.odbc_connection_string();
  }

  // A fresh document shown with the address; the site's records start empty.
  std::unique_ptr<testing::DocumentHarness> start(const std::string& address) {
    site.clear_records();
    // Set before show(), which runs the start-up handler that reads the address.
    site.set_location_url(address);
    auto h = std::make_unique<testing::DocumentHarness>(site, repo);
    EXPECT_EQ(h->document_object().show(), pc::kOk);
    return h;
  }

  // Checks the call by its traces: the connection string, the configuration id and the first
  // query. Numbers from 100000 up are looked up by objid, smaller ones by id, so 268436304 gives
  // "where objid = 268436304" and 12 gives "where id = 12".
  void expect_drawn(Document& d, const ExpectedCall& call) {
    EXPECT_EQ(d.members().conn_str,
              repository::build_connection_string(call.user_name, call.password, call.db_type,
                                                  call.db_server, call.db_name));
    EXPECT_EQ(d.members().cur_rc_objid, call.rc_objid);
    std::string window_query = call.form_objid >= 100000
                                   ? repository::window_by_objid_query(call.form_objid).written()
                                   : repository::window_by_id_query(call.form_objid).written();
    // Guards the front() below, which needs a non-empty list.
    ASSERT_FALSE(queries().empty());
    EXPECT_EQ(queries().front(), window_query);
  }

  // The empty connection string shows that view_form was not reached, and the empty box list that
  // the address was passed over without a message.
  void expect_nothing_drawn(Document& d) {
    EXPECT_EQ(d.members().conn_str, "");
    EXPECT_TRUE(queries().empty());
    EXPECT_TRUE(boxes().empty());
  }

  static bool panel_visible(Document& d) {
    return d.controls().Command0->visible() && d.controls().Command3->visible() &&
           (*d.controls().main.texts)(0).visible();
  }
  // Not the negation of panel_visible: a panel with some controls shown and some hidden satisfies
  // neither, so it fails whichever state a case expects.
  static bool panel_hidden(Document& d) {
    return !d.controls().Command0->visible() && !d.controls().Command3->visible() &&
           !(*d.controls().main.texts)(0).visible();
  }
};

// The two expectations are separate because an address can lead to neither: a list with the wrong
// number of items or an unreadable number draws nothing and leaves the panel hidden. The panel is
// expected where no marker is found or nothing follows it.
struct AddressCase {
  const char* what;
  std::string address;
  std::optional<ExpectedCall> call;  // nothing: no view_form
  bool panel = false;
};

// A list counts when it has exactly seven items, and a closing bar adds an empty one:
// "1|0|u||oracle|srv|" has seven, the same without its last bar six. The first "=" ends the name,
// so "p=w" survives as a password after "p=". Without a name that same "=" splits the list, and
// neither side has seven items left.
TEST_F(LaunchTest, AddressesDecideWhatIsDrawn) {
  const std::string base = "http://127.0.0.1:8080/form";
  const std::vector<AddressCase> cases = {
      {"name and seven items",
       base + "?p=1|0|u||oracle|srv|",
       {{1, 0, "u", "", "oracle", "srv", ""}}},
      {"%3F marker without a name",
       base + "%3F1|0|u||sq|srv|db",
       {{1, 0, "u", "", "sq", "srv", "db"}}},
      {"%3F wins over an earlier ?",
       base + "?x=9|9|a|b|c|d|e%3F2|5|u|pw|oracle|srv|",
       {{2, 5, "u", "pw", "oracle", "srv", ""}}},
      {"? alone", base + "?", std::nullopt, true},
      {"%3F alone", base + "%3F", std::nullopt, true},
      {"no marker", base, std::nullopt, true},
      {"six items", base + "?p=1|0|u|p|oracle|srv", std::nullopt},
      {"eight items", base + "?p=1|0|u|p|oracle|srv||x", std::nullopt},
      {"empty third item",
       base + "?p=1|0||pw|oracle|srv|",
       {{1, 0, "", "pw", "oracle", "srv", ""}}},
      {"= inside an item after a name",
       base + "?p=1|0|u|p=w|oracle|srv|",
       {{1, 0, "u", "p=w", "oracle", "srv", ""}}},
      {"= inside an item without a name cuts the list", base + "?1|0|u|p=w|oracle|srv|",
       std::nullopt},
      {"%7C and %20 stay as typed",
       base + "?p=1|0|u%7Cv|a%20b|oracle|srv|",
       {{1, 0, "u%7Cv", "a%20b", "oracle", "srv", ""}}},
      {"lower-case %3f is no marker", base + "%3f1|0|u||oracle|srv|", std::nullopt, true},
      {"lower-case %3f before a ?",
       base + "%3fq?p=1|0|u||oracle|srv|",
       {{1, 0, "u", "", "oracle", "srv", ""}}},
      {"window number by objid",
       base + "?p=268436304|7|u||oracle|srv|",
       {{268436304, 7, "u", "", "oracle", "srv", ""}}},
      {"first item no number", base + "?p=x|0|u||oracle|srv|", std::nullopt},
      {"first item empty", base + "?p=|0|u||oracle|srv|", std::nullopt},
      {"second item empty", base + "?p=1||u||oracle|srv|", std::nullopt},
      {"first item beyond 32 bits", base + "?p=9999999999|0|u||oracle|srv|", std::nullopt},
      // The items read as numbers do: trimmed, with an exponent, rounded on their digits.
      {"items with an exponent and blanks",
       base + "?p=1e1|\t7 |u||oracle|srv|",
       {{10, 7, "u", "", "oracle", "srv", ""}}},
      {"first item just above a half",
       base + "?p=2.50000000000000001|0|u||oracle|srv|",
       {{3, 0, "u", "", "oracle", "srv", ""}}},
      {"first item in full-width digits", base + "?p=\xef\xbc\x91|0|u||oracle|srv|", std::nullopt},
      {"second item in hex", base + "?p=1|0x1|u||oracle|srv|", std::nullopt},
  };
  // Each case gets a fresh document, so no connection string or panel state carries over from the
  // one before.
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto h = start(c.address);
    Document& d = h->document();
    if (c.call) {
      expect_drawn(d, *c.call);
    } else {
      expect_nothing_drawn(d);
    }
    EXPECT_TRUE(c.panel ? panel_visible(d) : panel_hidden(d));
  }
}

TEST_F(LaunchTest, AnOverflowInTheItemCountFailsTheStartUpAndDrawsNothing) {
  // 32767 bars separate 32768 items, one more than a 16-bit integer can count, hence runtime error
  // 6. The document is built by hand here because start() expects show() to succeed.
  site.set_location_url("http://127.0.0.1/form?p=" + std::string(32767, '|'));
  testing::DocumentHarness h(site, repo);
  EXPECT_EQ(h.document_object().show(), pc::runtime_error_result(6));
  std::string description;
  h.document_object().last_error_description(&description);
  EXPECT_FALSE(description.empty());
  expect_nothing_drawn(h.document());
  EXPECT_TRUE(panel_hidden(h.document()));
}

// The names of the controls whose property prop changed, in order, with the new values.
std::vector<std::string> property_changes(const testing::FakeSite& site, forms::Form& form,
                                          const std::string& prop) {
  std::vector<std::string> out;
  // Set changes alone are looked at, so the properties a control is created with do not appear in
  // the list.
  for (const forms::Change& change : site.changes()) {
    if (change.kind != forms::Change::Kind::Set || forms::property_name(change.prop) != prop) {
      continue;
    }
    // Looks the control up by its id in the live form, so it must still be loaded. The value is
    // written as JSON, which puts quotes around texts: Text1(0)="268436304", but Command0=true.
    out.push_back(form.find(change.id)->display_name() + "=" +
                  host::shared::property_json(change.value).dump());
  }
  return out;
}

TEST_F(LaunchTest, TestPanelShowsItsThreeControlsThenTheDefaultNumber) {
  auto h = start("http://127.0.0.1/form");
  EXPECT_EQ(property_changes(site, h->form(), "Visible"),
            std::vector<std::string>({"Command0=true", "Command3=true", "Text1(0)=true"}));
  EXPECT_EQ(property_changes(site, h->form(), "Text"),
            std::vector<std::string>({"Text1(0)=\"268436304\""}));
  // The two filtered lists above cannot show how Visible and Text changes are interleaved. This
  // one takes every Set change, so a change to any further property would fail the test too.
  std::vector<std::string> order;
  for (const forms::Change& change : site.changes()) {
    if (change.kind == forms::Change::Kind::Set) {
      order.push_back(std::string(forms::property_name(change.prop)));
    }
  }
  EXPECT_EQ(order, std::vector<std::string>({"Visible", "Visible", "Visible", "Text"}));
  expect_nothing_drawn(h->document());
}

// One click on a test button. Without a window the typed text is not a number, and nothing may be
// drawn.
struct PanelCase {
  const char* button;
  std::string typed;  // empty: leave the default number
  std::optional<int32_t> window;
};

TEST_F(LaunchTest, EitherTestButtonHidesThePanelAndDrawsWithTheTestLogin) {
  // A reference into the site's settings, filled before the first document starts, so every case
  // draws with this login.
  auto& login = site.mutable_settings().test_panel;
  login.user_name = "tester";
  login.password = "pw-from-settings";
  login.server = "srv";
  // The text is read like an address item: "\t1e1\r\n" is trimmed and gives 10, while a lone blank
  // or full-width digits are no number.
  const PanelCase cases[] = {
      {"Command0", "", 268436304},
      {"Command3", "", 268436304},
      {"Command3", "12", 12},
      {"Command0", "abc", std::nullopt},
      {"Command0", " ", std::nullopt},
      {"Command3", "\t1e1\r\n", 10},
      {"Command3", "\xef\xbc\x91\xef\xbc\x92", std::nullopt},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " with \"" + c.typed + "\"");
    // An address with nothing after its marker brings up the panel, whose buttons the case needs.
    auto h = start("http://127.0.0.1/form?");
    Document& d = h->document();
    // An empty typed text sends no event and so leaves the default number in the box; it does not
    // empty the box.
    if (!c.typed.empty()) {
      ASSERT_EQ(
          h->document_object().fire_event({UserEvent::Kind::Text, "Text1(0)", c.typed, 0}, nullptr),
          pc::kOk);
    }
    // Drops the changes of start-up and typing, so the list checked below holds just what the
    // click caused.
    site.clear_records();
    std::string escaped;
    ASSERT_EQ(h->document_object().fire_event({UserEvent::Kind::Click, c.button, "", 0}, &escaped),
              pc::kOk)
        << escaped;
    // Expected for the unreadable numbers too: the panel is hidden whether or not a window can be
    // drawn.
    EXPECT_EQ(property_changes(site, h->form(), "Visible"),
              std::vector<std::string>({"Command0=false", "Command3=false", "Text1(0)=false"}));
    if (c.window) {
      // The panel has a box for the window number alone, so the rest is fixed: configuration id 0,
      // type "oracle", an empty database name, and the login from the settings.
      expect_drawn(d, {*c.window, 0, "tester", "pw-from-settings", "oracle", "srv", ""});
    } else {
      EXPECT_EQ(d.members().conn_str, "");
      EXPECT_TRUE(queries().empty());
    }
    // Once clicked, the panel stays hidden: its buttons take no further clicks.
    EXPECT_EQ(h->document_object().fire_event({UserEvent::Kind::Click, c.button, "", 0}, nullptr),
              pc::kFalse);
  }
}

}  // namespace
}  // namespace lumara
