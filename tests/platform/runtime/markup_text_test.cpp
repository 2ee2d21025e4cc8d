/*
 * Feeds markup_text a table of byte strings and compares the complete output. Markup characters
 * and tab, line feed and carriage return become references, the other control characters below
 * U+0020 in the table become visible backslash escapes, and each byte of malformed UTF-8 becomes
 * one U+FFFD, the bytes EF BF BD.
 */
#include "platform/runtime/markup_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::runtime {
namespace {

TEST(MarkupText, HostileValuesComeOutSafeForTextAndAttributes) {
  struct Case {
    const char* what;
    // std::string and not const char*, because the case with controls starts with a NUL byte and
    // needs its explicit length of 8. In the multi-byte case the letter e is written \x65, since a
    // plain e after \x9f would be read as a further hex digit.
    std::string in, out;
  } cases[] = {
      {"plain text", "Customer - Address", "Customer - Address"},
      {"markup characters", "<b a=\"1\" c='2'>&amp;</b>",
       "&lt;b a=&quot;1&quot; c=&apos;2&apos;&gt;&amp;amp;&lt;/b&gt;"},
      {"attribute break-out", "\"><script>x</script>", "&quot;&gt;&lt;script&gt;x&lt;/script&gt;"},
      {"tab, line feed and carriage return kept as references", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
      {"controls XML cannot carry", std::string("\x00\x01\x1b[31m\x1f", 8),
       "\\x00\\x01\\x1b[31m\\x1f"},
      {"DEL and C1 controls are characters XML carries", "\x7f\xc2\x85", "\x7f\xc2\x85"},
      {"U+FFFE and U+FFFF", "\xef\xbf\xbe\xef\xbf\xbf", "\\xfffe\\xffff"},
      {"characters of several bytes", "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac \xf0\x9f\x98\x80",
       "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"lone continuation byte", "a\x80z", "a\xef\xbf\xbdz"},
      {"overlong slash", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"cut-off sequence at the end", "x\xe2\x82", "x\xef\xbf\xbd\xef\xbf\xbd"},
      {"cut-off sequence before markup", "\xe2<", "\xef\xbf\xbd&lt;"},
      {"surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"beyond U+10FFFF", "\xf5\x80\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(markup_text(c.in), c.out) << c.what;
  }
}

}  // namespace
}  // namespace platform::runtime
