/*
 * Checks the page that turns a form dump into one self-contained HTML document. It covers how the
 * dump is embedded as JSON, how the client's scripts and styles are inlined, and how the page size
 * in pixels is read from the place of the scroll bars. The helpers bar and view build only the
 * control records that the size cases need.
 */
#include "host/web/snapshot_page.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

using nlohmann::json;

TEST(SnapshotPageTest, TheDumpCannotEndItsScriptElement) {
  json dump = {
      {"controls",
       {{{"name", "Label1"}, {"props", {{"Caption", "</script><img src=x onerror=alert(1)>"}}}}}}};
  // Each '<' has to be written as a JSON escape: the text may not hold the character, yet it must
  // parse back to the same dump.
  std::string text = json_for_script(dump);
  EXPECT_EQ(text.find('<'), std::string::npos);
  EXPECT_EQ(json::parse(text), dump);
}

TEST(SnapshotPageTest, InlinesTheClientAndTheDump) {
  json dump = {{"controls", json::array()}};
  std::string html = snapshot_html(dump, std::filesystem::path(LUMARA_SOURCE_DIR) / "web");
  EXPECT_NE(html.find(R"("lumara/snapshot.js":"data:text/javascript;base64,)"), std::string::npos);
  EXPECT_NE(html.find(R"("lumara/controls/tab_control.js")"), std::string::npos);
  EXPECT_NE(html.find(".lumara-document"), std::string::npos);
  EXPECT_EQ(html.find("src=\"/"), std::string::npos) << "nothing is loaded from a server";
}

json bar(const char* name, double left, double top, double width, double height) {
  return {
      {"name", name},
      {"index", nullptr},
      {"class", "HScrollBar"},
      {"props",
       {{"Visible", true}, {"Left", left}, {"Top", top}, {"Width", width}, {"Height", height}}}};
}

json view(double width) {
  return {{"name", "Picture1"}, {"index", 0}, {"props", {{"Visible", true}, {"Width", width}}}};
}

TEST(SnapshotPageTest, TheClientSizeComesFromTheScrollBars) {
  // Both bars out of sight: client 12000 x 9000 twips.
  json small = {
      {"controls",
       {view(6000), bar("HScroll1", 0, 9000, 12000, 255), bar("VScroll1", 12000, 0, 255, 9000)}}};
  // At 15 twips a pixel, 12000 / 15 = 800 and 9000 / 15 = 600.
  EXPECT_EQ(snapshot_client_size(small).width, 800);
  EXPECT_EQ(snapshot_client_size(small).height, 600);
  // The horizontal bar shows at client height - its height.
  json wide = {
      {"controls",
       {view(20000), bar("HScroll1", 0, 8745, 12000, 255), bar("VScroll1", 12000, 0, 255, 8745)}}};
  // 8745 + 255 = 9000 twips, hence 600 pixels; the top of the bar alone would give 583.
  EXPECT_EQ(snapshot_client_size(wide).height, 600);
  // Never arranged: the default page.
  EXPECT_EQ(snapshot_client_size(json{{"controls", json::array()}}).width, 800);
}

}  // namespace
}  // namespace host::web
