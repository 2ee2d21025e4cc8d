/*
 * Pins the text form of a Guid in both directions: to_string writes one fixed form, while
 * parse_guid takes braces as optional, ignores letter case and returns nullopt for malformed text.
 */
#include "platform/component/guid.h"

#include <gtest/gtest.h>

namespace platform::component {
namespace {

// In the text the first two array bytes form the fourth group, AC7F, and the other six form the
// last, 197C6BCD1323.
constexpr Guid kSample{
    0x85802800, 0x575F, 0x4DCA, {0xAC, 0x7F, 0x19, 0x7C, 0x6B, 0xCD, 0x13, 0x23}};

TEST(Guid, WritesUpperCaseWithBraces) {
  EXPECT_EQ(to_string(kSample), "{85802800-575F-4DCA-AC7F-197C6BCD1323}");
  EXPECT_EQ(to_string(Guid{}), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, ReadsWithOrWithoutBracesInAnyCase) {
  for (const char* text :
       {"{85802800-575F-4DCA-AC7F-197C6BCD1323}", "85802800-575f-4dca-ac7f-197c6bcd1323",
        "{85802800-575f-4DCA-ac7F-197C6BCD1323}"}) {
    EXPECT_EQ(parse_guid(text), kSample) << text;
  }
}

TEST(Guid, RefusesMalformedText) {
  // Braces count only as a pair, and the hyphens must stand at their exact places even when the
  // number of digits is right.
  for (const char* text :
       {"", "{}", "85802800575F4DCAAC7F197C6BCD1323", "{85802800-575F-4DCA-AC7F-197C6BCD1323",
        "85802800-575F-4DCA-AC7F-197C6BCD1323}", "(85802800-575F-4DCA-AC7F-197C6BCD1323)",
        "8580280G-575F-4DCA-AC7F-197C6BCD1323", "85802800-575F-4DCA-AC7F-197C6BCD13233",
        "85802800-575F4-DCA-AC7F-197C6BCD1323", "85802800-575F-4DCA-AC7F+197C6BCD1323"}) {
    EXPECT_EQ(parse_guid(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace platform::component
