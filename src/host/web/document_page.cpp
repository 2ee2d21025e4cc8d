/*
 * Fills the page template and hashes its inline import maps, so that the page's policy can name
 * them. Hashing comes after filling, because the browser hashes the text it receives, in which
 * placeholders are already replaced.
 */
#include "host/web/document_page.h"

#include "host/web/crypto_primitives.h"
#include "platform/runtime/markup_text.h"

namespace host::web {

namespace {

// One pass over the template: a value is never searched for placeholders itself.
std::string fill(std::string_view text, std::string_view base, std::string_view token) {
  std::string out;
  out.reserve(text.size() + 64);
  while (!text.empty()) {
    size_t at = text.find("{{");
    // With at as npos, substr takes all that is left, so the tail is copied before the loop ends.
    out += text.substr(0, at);
    if (at == std::string_view::npos) {
      break;
    }
    text.remove_prefix(at);
    if (text.substr(0, 8) == "{{base}}") {
      out += platform::runtime::markup_text(base);
      text.remove_prefix(8);
    } else if (text.substr(0, 14) == "{{page_token}}") {
      out += platform::runtime::markup_text(token);
      text.remove_prefix(14);
    } else {
      // Other double braces stay in the page as text; stepping past them keeps the loop from
      // finding them again.
      out += "{{";
      text.remove_prefix(2);
    }
  }
  return out;
}

}  // namespace

std::string script_hash_source(std::string_view script) {
  return "'sha256-" + base64(sha256(script)) + "'";
}

std::string style_hash_source(std::string_view style) {
  return script_hash_source(style);
}

std::vector<std::string_view> inline_import_maps(std::string_view html) {
  constexpr std::string_view kOpen = "<script type=\"importmap\">";
  constexpr std::string_view kClose = "</script>";
  std::vector<std::string_view> maps;
  for (size_t at = html.find(kOpen); at != std::string_view::npos; at = html.find(kOpen, at)) {
    size_t from = at + kOpen.size();
    size_t to = html.find(kClose, from);
    if (to == std::string_view::npos) {
      break;
    }
    maps.push_back(html.substr(from, to - from));
    // Going on from the closing tag keeps text inside one map from being taken for the start of
    // another.
    at = to;
  }
  return maps;
}

DocumentPage render_document_page(std::string_view template_html, std::string_view base,
                                  std::string_view page_token) {
  DocumentPage page;
  page.html = fill(template_html, base, page_token);
  // The maps are views into page.html, which must not change while they are in use.
  for (std::string_view map : inline_import_maps(page.html)) {
    page.script_hashes.push_back(script_hash_source(map));
  }
  return page;
}

}  // namespace host::web
