// ItemCount and item through the document's interface, before any view_form and without a
// site: counting, ranges, longer separators, and the 16-bit bounds.

#include <gtest/gtest.h>

#include <string>

#include "host/component/component_library.h"
#include "lumara/shell/tessaly_object.h"

namespace lumara {
namespace {

namespace pc = platform::component;
using host::ComPtr;

// Wraps ItemCount and item in two overloads each: the longer one returns the result code for tests
// that expect failure, the shorter one expects success and returns the value.
class ItemListTest : public ::testing::Test {
 protected:
  // adopt takes over the reference that comes with the new object, so the fixture releases it
  // without any call in the tests.
  ComPtr<TessalyObject> object = ComPtr<TessalyObject>::adopt(create_tessaly_object());

  // The texts are taken by value because ItemCount wants variables it can refer to; the copies let
  // tests pass literals and temporaries.
  pc::HResult count(std::string path, std::string separator, int16_t& result) {
    return object->ItemCount(path, separator, result);
  }
  int16_t count(const std::string& path, const std::string& separator) {
    // No list has -1 items, so a call that reports success without writing its result shows up in
    // the comparison.
    int16_t result = -1;
    // The message shows at most 40 bytes of the text, as some tests pass lists of more than 32,000
    // characters.
    EXPECT_EQ(count(path, separator, result), pc::kOk) << path.substr(0, 40);
    return result;
  }
  pc::HResult item(std::string path, int16_t start, int16_t stop, std::string separator,
                   std::string& result) {
    return object->item(path, start, stop, separator, result);
  }
  std::string item(const std::string& path, int16_t start, int16_t stop,
                   const std::string& separator) {
    // An empty text is a valid answer for many ranges, so the start value is something else;
    // otherwise an unwritten result would pass for an empty one.
    std::string result = "unset";
    EXPECT_EQ(item(path, start, stop, separator, result), pc::kOk) << path.substr(0, 40);
    return result;
  }
};

struct CountCase {
  const char* path;
  const char* separator;
  int16_t expected;
};

// The count is the number of separators plus one, except that an empty text has 0 items.
// Separators may overlap: "a:::b" has "::" at characters 2 and 3, giving 3. Matching respects
// case, so "B" does not split "abc", and an empty separator leaves a non-empty text as one item.
TEST_F(ItemListTest, CountsItems) {
  const CountCase cases[] = {
      {"", "|", 0},
      {"", "::", 0},
      {"abc", "|", 1},
      {"|", "|", 2},
      {"a|b|", "|", 3},
      {"a||c", "|", 3},
      {"x::y", "::", 2},
      {"a:::b", "::", 3},
      {"aaa", "aa", 3},
      {"abc", "B", 1},
      {"1|0|u||oracle|srv|", "|", 7},
      {"abc", "", 1},
      {"", "", 0},
      {"\xC3\xA9|\xC3\xBC", "|", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(count(c.path, c.separator), c.expected)
        << "\"" << c.path << "\" by \"" << c.separator << "\"";
  }
}

struct ItemCase {
  const char* path;
  int16_t start;
  int16_t stop;
  const char* separator;
  const char* expected;
};

// Items count from 1. A stop past the end is cut to the last item, while a start below 1, past the
// end or above stop gives an empty text. Empty items inside a range keep their separators, as in
// "a||c" for 1..3, but an empty item at either edge of the range adds none: 2..3 gives "c", and
// "a|b|" for 1..3 gives "a|b".
TEST_F(ItemListTest, TakesRangesOfItems) {
  const ItemCase cases[] = {
      {"", 1, 1, "|", ""},
      {"", 0, 5, "|", ""},
      {"abc", 1, 1, "|", "abc"},
      {"abc", 1, 9, "|", "abc"},
      {"a|b|", 1, 3, "|", "a|b"},
      {"a||c", 2, 3, "|", "c"},
      {"a||c", 1, 3, "|", "a||c"},
      {"a||c", 2, 2, "|", ""},
      {"1|0|u||oracle|srv|", 4, 4, "|", ""},
      {"1|0|u||oracle|srv|", 6, 7, "|", "srv"},
      {"1|0|u||oracle|srv|", 3, 3, "|", "u"},
      {"a|b|c|d", 2, 4, "|", "b|c|d"},
      {"a|b", 2, 9, "|", "b"},
      {"x::y", 2, 2, "::", ":y"},
      {"x::y", 1, 2, "::", "x:::y"},
      {"a|b", 0, 2, "|", ""},
      {"a|b", -1, 2, "|", ""},
      {"a|b", 3, 3, "|", ""},
      {"a|b|c", 2, 1, "|", ""},
      {"abc", 1, 1, "", "abc"},
      {"abc", 2, 2, "", ""},
      {"\xC3\xA9|\xC3\xBC", 2, 2, "|", "\xC3\xBC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(item(c.path, c.start, c.stop, c.separator), c.expected)
        << "\"" << c.path << "\" " << c.start << ".." << c.stop << " by \"" << c.separator << "\"";
  }
}

TEST_F(ItemListTest, LeavesItsParametersUnchanged) {
  std::string path = "a|b|c";
  int16_t start = 2, stop = 3;
  std::string separator = "|";
  std::string result;
  // Calls the object directly, because the fixture's helpers pass copies and would hide a change
  // to the caller's variables.
  ASSERT_EQ(object->item(path, start, stop, separator, result), pc::kOk);
  EXPECT_EQ(result, "b|c");
  EXPECT_EQ(path, "a|b|c");
  EXPECT_EQ(start, 2);
  EXPECT_EQ(stop, 3);
  EXPECT_EQ(separator, "|");
}

// The result expected wherever a count or a position no longer fits in 16 bits.
const pc::HResult kOverflow = pc::runtime_error_result(6);

TEST_F(ItemListTest, CountOverflowsPastThirtyTwoThousandSevenHundredSixtySixOccurrences) {
  // 32766 separators make 32767 items, the largest int16_t; one separator more would need 32768.
  EXPECT_EQ(count(std::string(32766, '|'), "|"), 32767);
  int16_t result = 0;
  EXPECT_EQ(count(std::string(32767, '|'), "|", result), kOverflow);
  std::string description;
  // The object keeps the description of the failed call, to be fetched afterwards.
  object->last_error_description(&description);
  EXPECT_FALSE(description.empty());
}

TEST_F(ItemListTest, AnOccurrenceAtCharacterThirtyTwoThousandSevenHundredSixtySevenOverflows) {
  int16_t result = 0;
  // The separator is character 32766 here, the last position that works. One "a" more puts it at
  // 32767, which still fits in 16 bits although the position after it does not.
  EXPECT_EQ(count(std::string(32765, 'a') + "|", "|"), 2);
  EXPECT_EQ(count(std::string(32766, 'a') + "|", "|", result), kOverflow);
  EXPECT_EQ(count(std::string(40000, 'a') + "|", "|", result), kOverflow);
  // The bound applies to the rest after each occurrence, not to the whole text.
  std::string two_long_items = std::string(30000, 'a') + "|" + std::string(30000, 'b') + "|";
  // The second separator is character 60002 of the whole text but only 30001 of the rest after the
  // first one, so both are within bounds. The third item is the empty one after the last
  // separator.
  EXPECT_EQ(count(two_long_items, "|"), 3);
}

TEST_F(ItemListTest, PositionsCountCharactersNotBytes) {
  std::string e_acute = "\xC3\xA9";
  std::string text;
  for (int i = 0; i < 32765; ++i) {
    text += e_acute;  // 65530 bytes, 32765 characters
  }
  // The separator is character 32766 but byte 65531, so this succeeds only if positions are
  // counted in characters.
  EXPECT_EQ(count(text + "|x", "|"), 2);
  EXPECT_EQ(item(text + "|x", 2, 2, "|"), "x");
}

TEST_F(ItemListTest, ReachesTheLastOfThirtyTwoThousandSevenHundredSixtySevenItems) {
  std::string list;
  // The loop runs 32766 times, so with "last" the list has 32767 items and its separator count is
  // exactly at the limit.
  for (int i = 1; i < 32767; ++i) {
    list += "x|";
  }
  list += "last";
  // stop is the largest int16_t, so a 16-bit counter that steps past the last item would not fit;
  // this range must still end and return its item.
  EXPECT_EQ(item(list, 32767, 32767, "|"), "last");
  EXPECT_EQ(item(list, 32766, 32767, "|"), "x|last");
}

TEST_F(ItemListTest, ItemFailsWhenItsCountOverflows) {
  std::string result = "unset";
  // Only the first item is asked for, yet the call fails, because the whole list is counted as
  // well and has 32768 items.
  EXPECT_EQ(item(std::string(32767, '|'), 1, 1, "|", result), kOverflow);
  std::string description;
  object->last_error_description(&description);
  EXPECT_FALSE(description.empty());
}

}  // namespace
}  // namespace lumara
