// Decoding a request's query parameters: escapes, blanks, and the queries that are refused
// rather than guessed at.

#include "host/web/query_parameters.h"

#include <gtest/gtest.h>

namespace host::web {
namespace {

using Params = std::map<std::string, std::string>;

struct QueryCase {
  std::string target;
  std::optional<Params> expected;
};

TEST(QueryParameters, DecodesOrRefusesTheWholeQuery) {
  const QueryCase cases[] = {
      {"/catalog/windows", Params{}},
      {"/catalog/windows?", Params{}},
      {"/x?q=Customer%20search&page=2", Params{{"q", "Customer search"}, {"page", "2"}}},
      {"/x?q=a+b", Params{{"q", "a b"}}},
      {"/x?q=%2B%26%3D", Params{{"q", "+&="}}},
      {"/x?q=%c3%A9", Params{{"q", "\xC3\xA9"}}},
      {"/x?q=%00", Params{{"q", std::string(1, '\0')}}},
      {"/x?flag&&q=", Params{{"flag", ""}, {"q", ""}}},
      {"/x?q=a=b", Params{{"q", "a=b"}}},
      {"/x?q=%", std::nullopt},
      {"/x?q=%4", std::nullopt},
      {"/x?q=%zz", std::nullopt},
      {"/x?q=1&q=2", std::nullopt},    // which one was meant?
      {"/x?q=1&%71=2", std::nullopt},  // the same name, escaped
  };
  for (const QueryCase& c : cases) {
    EXPECT_EQ(query_parameters(c.target), c.expected) << c.target;
  }
}

}  // namespace
}  // namespace host::web
