/*
 * Checks the reading of JSON messages from the page into typed values. parse_page_message returns
 * an optional variant: one alternative for each type of message, or nothing when the text is not
 * an acceptable message. The tests cover the message types, then the kinds of user event, and
 * finally texts that are each wrong in some way and must be dropped.
 */
#include "host/web/protocol/page_message.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

using Kind = lumara::UserEvent::Kind;

TEST(PageMessageTest, ReadsEachMessageOfThePage) {
  auto hello = parse_page_message(
      R"j({"type":"hello","address":"http://h/form?p=1|0|u||oracle|s|","width":800,"height":600.5})j");
  // The optional is tested before the variant is looked into, and the assertion stops the test
  // before std::get could throw on another alternative.
  ASSERT_TRUE(hello && std::holds_alternative<Hello>(*hello));
  EXPECT_EQ(std::get<Hello>(*hello).address, "http://h/form?p=1|0|u||oracle|s|");
  // Sizes may be fractions; 600.5 has an exact binary form, so comparing for equality is sound.
  EXPECT_EQ(std::get<Hello>(*hello).height_px, 600.5);

  auto ack = parse_page_message(R"j({"type":"ack","batch":12})j");
  ASSERT_TRUE(ack && std::holds_alternative<BatchAck>(*ack));
  EXPECT_EQ(std::get<BatchAck>(*ack).batch, 12);

  auto resize = parse_page_message(R"j({"type":"resize","width":1280,"height":899.5})j");
  ASSERT_TRUE(resize && std::holds_alternative<Resize>(*resize));
  EXPECT_EQ(std::get<Resize>(*resize).width_px, 1280);
  EXPECT_EQ(std::get<Resize>(*resize).height_px, 899.5);

  auto closed = parse_page_message(R"j({"type":"message_box_closed","box":3})j");
  ASSERT_TRUE(closed && std::holds_alternative<MessageBoxClosed>(*closed));

  auto call =
      parse_page_message(R"j({"type":"call","call":5,"method":"ItemCount","args":["a|b","|"]})j");
  ASSERT_TRUE(call && std::holds_alternative<PageCall>(*call));
  // The arguments stay as the array gave them; a "|" inside one is ordinary text and does not
  // split it.
  EXPECT_EQ(std::get<PageCall>(*call).args.size(), 2u);
}

TEST(PageMessageTest, ReadsEveryKindOfEvent) {
  // The raw strings need their own delimiter because a name such as "Text1(0)" contains a bracket
  // followed by a quote, which would end a plain raw string early.
  struct Case {
    const char* json;
    Kind kind;
    std::string text;
    int32_t value;
  } cases[] = {
      {R"j({"kind":"click","control":"Command0"})j", Kind::Click, "", 0},
      {R"j({"kind":"text","control":"Text1(0)","text":"42"})j", Kind::Text, "42", 0},
      {R"j({"kind":"scroll","control":"VScroll1","value":-600})j", Kind::Scroll, "", -600},
      {R"j({"kind":"tab","control":"SSTab1(0)","value":2})j", Kind::Tab, "", 2},
      {R"j({"kind":"check","control":"Check1(1)","value":1})j", Kind::Check, "", 1},
      {R"j({"kind":"option","control":"Option1(2)","value":1})j", Kind::Option, "", 1},
      {R"j({"kind":"select","control":"List1(1)","text":"b"})j", Kind::Select, "b", 0},
  };
  for (const Case& c : cases) {
    // Skipping the first character drops the opening brace of the case, since the prefix brings
    // its own. The click case becomes
    // {"type":"event","doc":"d1","kind":"click","control":"Command0"}.
    std::string text = std::string(R"j({"type":"event","doc":"d1",)j") + (c.json + 1);
    auto message = parse_page_message(text);
    ASSERT_TRUE(message && std::holds_alternative<PageEvent>(*message)) << text;
    const PageEvent& e = std::get<PageEvent>(*message);
    EXPECT_EQ(e.document, "d1");
    EXPECT_EQ(e.event.kind, c.kind) << text;
    // A kind that carries no text leaves it empty, and one that carries no value leaves it 0.
    EXPECT_EQ(e.event.text, c.text) << text;
    EXPECT_EQ(e.event.value, c.value) << text;
  }
}

TEST(PageMessageTest, DropsWhatIsNotAMessageOfThePage) {
  // Most entries are one step away from a valid message: a required field is missing, a number is
  // in quotes, a size is negative or far too large, or a kind or method is unknown. A scroll value
  // must be a whole number that fits int32_t; 4294967296 is 2^32 and would turn into 0 if it were
  // simply cut to 32 bits.
  const char* dropped[] = {
      "",
      "not json",
      "[1,2]",
      R"j({"type":"format_disk"})j",
      R"j({"kind":"click"})j",
      R"j({"type":"hello","address":"x","width":-1,"height":10})j",
      R"j({"type":"hello","address":7,"width":1,"height":1})j",
      R"j({"type":"ack","batch":"1"})j",
      R"j({"type":"resize","width":800})j",
      R"j({"type":"resize","width":800,"height":1e9})j",
      R"j({"type":"resize","width":"800","height":600})j",
      R"j({"type":"event","doc":"d","kind":"drag","control":"X"})j",
      R"j({"type":"event","doc":"d","kind":"scroll","control":"VScroll1"})j",
      R"j({"type":"event","doc":"d","kind":"scroll","control":"VScroll1","value":1.5})j",
      R"j({"type":"event","doc":"d","kind":"scroll","control":"VScroll1","value":4294967296})j",
      R"j({"type":"event","doc":"d","kind":"text","control":"Text1(0)"})j",
      R"j({"type":"event","kind":"click","control":"Command0"})j",
      R"j({"type":"call","call":1,"method":"system","args":[]})j",
      R"j({"type":"call","call":1,"method":"item","args":"a"})j",
  };
  for (const char* text : dropped) {
    // Bad input is reported by an empty result and not by an exception, so the caller needs only
    // one check.
    EXPECT_EQ(parse_page_message(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace host::web
