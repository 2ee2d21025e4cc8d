/*
 * Checks how a request target is sorted into document page, page socket or neither, with near
 * misses such as "/forms" that merely begin like a page address.
 */
#include "host/web/http_routes.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

TEST(HttpRoutesTest, EveryAddressUnderFormIsTheDocumentPage) {
  struct Case {
    const char* target;
    bool page;
  } cases[] = {
      {"/form", true},
      {"/form?p=1|0|demo||oracle|demo|", true},
      {"/form%3F1|0|demo||oracle|demo|", true},
      {"/form/anything", true},
      {"/formulas.js", false},
      {"/forms", false},
      {"/", false},
      {"/main.js", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_document_page(c.target), c.page) << c.target;
  }
  // A query after "/ws" is accepted, but a further path segment makes it another address.
  EXPECT_TRUE(is_page_socket("/ws"));
  EXPECT_TRUE(is_page_socket("/ws?x=1"));
  EXPECT_FALSE(is_page_socket("/ws/x"));
}

}  // namespace
}  // namespace host::web
