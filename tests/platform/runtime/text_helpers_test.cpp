#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/ascii_case.h"
#include "platform/runtime/code_points.h"

namespace platform::runtime {
namespace {

TEST(AsciiCase, OnlyAsciiLettersChange) {
  struct Case {
    std::string text, lower;
  } cases[] = {
      {"Driver=SQLite3", "driver=sqlite3"},
      {"@[`{", "@[`{"},                  // the neighbours of 'A'..'Z' and 'a'..'z'
      {"\xC3\x84rger", "\xC3\x84rger"},  // UTF-8 "Ärger": the bytes of Ä stay
      {"\xC0\xDF", "\xC0\xDF"},          // bytes that a Latin-1 locale would lower-case
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ascii_lower(c.text), c.lower) << c.text;
  }
}

TEST(AsciiCase, EqualityIgnoresCaseButNotLength) {
  EXPECT_TRUE(equals_ignoring_ascii_case("PassWord", "password"));
  EXPECT_FALSE(equals_ignoring_ascii_case("password", "passwords"));
  EXPECT_FALSE(equals_ignoring_ascii_case("passwords", "password"));
  EXPECT_FALSE(equals_ignoring_ascii_case("\xC3\x84", "\xC3\xA4"));  // Ä is not ä here
  EXPECT_TRUE(equals_ignoring_ascii_case("", ""));
}

TEST(CodePoints, AnyByteStringComesBackUnchanged) {
  const std::string texts[] = {"plain", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", "\xFF\xC3",
                               "\xED\xA0\x80", std::string("a\0b", 3)};
  for (const std::string& text : texts) {
    EXPECT_EQ(encode_characters(decode_characters(text)), text);
  }
  EXPECT_EQ(decode_characters("\xC3\xA4\xFF"), (std::u32string{0xE4, 0xDCFF}));
}

}  // namespace
}  // namespace platform::runtime
