/*
 * Compares the JSON made from the properties of real controls with exact text and values, so that
 * names and number formats stay as the reader of the JSON expects.
 */
#include "host/shared/property_json.h"

#include <gtest/gtest.h>

#include "platform/forms/design_form.h"

namespace host::shared {
namespace {

using platform::forms::Label;
using platform::forms::testing::DesignForm;

TEST(PropertyJson, DumpCarriesPlatformNamesAndWholeNumbersAsIntegers) {
  DesignForm d;
  Label& label = d.label1.load(1);
  // As a double this float is about 0.10000000149, yet the dump must say 0.1.
  label.set_left(0.1f);
  EXPECT_EQ(
      properties_json(label.properties()).dump(),
      R"({"Caption":"Label1","Height":255,"Left":0.1,"Tag":"","Top":600,"Visible":false,"Width":975})");
  nlohmann::json tab = properties_json(d.sstab1(0).properties());
  EXPECT_EQ(tab["TabCaptions"], nlohmann::json::parse(R"(["Tab 0","Tab 1","Tab 2"])"));
  EXPECT_EQ(tab["Tabs"], 3);
  EXPECT_EQ(tab["TabsPerRow"], 3);
  EXPECT_EQ(tab["Tab"], 0);
  EXPECT_EQ(tab["Stored"], 0);
  nlohmann::json scroll = properties_json(d.hscroll.properties());
  // Compared as text, because as JSON numbers 1575 and 1575.0 are equal and the difference would
  // go unnoticed.
  EXPECT_EQ(scroll["Width"].dump(), "1575");
  EXPECT_EQ(scroll["Max"], 32767);
  EXPECT_EQ(properties_json(d.shape1(0).properties())["FillStyle"], 1);
}

}  // namespace
}  // namespace host::shared
