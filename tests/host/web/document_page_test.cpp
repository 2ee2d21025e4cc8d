/*
 * Checks how the HTML page is filled in for a request: the base path and page token replace their
 * placeholders with HTML escaping, and each inline import map gets a hash for the page's script
 * policy. The first test uses a small template, the second the client's real index.html.
 */
#include "host/web/document_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/web/static_files.h"

namespace host::web {
namespace {

TEST(DocumentPageTest, PlaceholdersAreFilledEscaped) {
  // The token itself contains "{{base}}" to show that inserted values are not searched for
  // placeholders again: it comes out with those braces intact and only its ampersand escaped.
  DocumentPage page = render_document_page(
      R"(<meta name="lumara-base" content="{{base}}"><meta name="lumara-page-token" content="{{page_token}}"><link href="{{base}}styles.css">)",
      "/a\"><script>x</script>/", "{{base}}tok&en");
  EXPECT_EQ(page.html,
            R"(<meta name="lumara-base" content="/a&quot;&gt;&lt;script&gt;x&lt;/script&gt;/">)"
            R"(<meta name="lumara-page-token" content="{{base}}tok&amp;en">)"
            R"(<link href="/a&quot;&gt;&lt;script&gt;x&lt;/script&gt;/styles.css">)");
  EXPECT_TRUE(page.script_hashes.empty());
}

TEST(DocumentPageTest, TheClientsPageHasItsTokenAndOnlyItsImportMapInline) {
  std::optional<std::string> html =
      read_whole_file(std::filesystem::path(LUMARA_SOURCE_DIR) / "web" / "index.html");
  ASSERT_TRUE(html);
  DocumentPage page = render_document_page(*html, "/", "T0KEN");
  EXPECT_NE(page.html.find(R"(<meta name="lumara-page-token" content="T0KEN">)"),
            std::string::npos);
  // A placeholder left over here would mean that the template uses a name the renderer does not
  // fill.
  EXPECT_EQ(page.html.find("{{"), std::string::npos);
  std::vector<std::string_view> maps = inline_import_maps(page.html);
  EXPECT_EQ(page.script_hashes.size(), maps.size());
  for (size_t i = 0; i < maps.size(); ++i) {
    // Hashes are in the order of the maps, and each is taken over the text exactly as it stands in
    // the rendered page, since a browser hashes that text.
    EXPECT_EQ(page.script_hashes[i], script_hash_source(maps[i]));
  }
  // The well-known digest of the empty text, as a browser computes it.
  EXPECT_EQ(script_hash_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}

}  // namespace
}  // namespace host::web
