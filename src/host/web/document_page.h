#pragma once
// The document page: web/index.html rendered as a template. {{base}} (the base path of the
// client's URLs) and {{page_token}} (what binds the page's WebSocket to this page) are
// written escaped for an attribute (platform/runtime/markup_text.h).

#include <string>
#include <string_view>
#include <vector>

namespace host::web {

struct DocumentPage {
  std::string html;
  // 'sha256-...' sources of the inline scripts the page holds (an import map), for its
  // Content-Security-Policy; nothing else inline is allowed.
  std::vector<std::string> script_hashes;
};

DocumentPage render_document_page(std::string_view template_html, std::string_view base,
                                  std::string_view page_token);

// "'sha256-<base64>'" of a script's text, as a Content-Security-Policy source.
std::string script_hash_source(std::string_view script);

// The same for the text of a <style> element.
std::string style_hash_source(std::string_view style);

// The text of every <script type="importmap">...</script> of html, in order.
std::vector<std::string_view> inline_import_maps(std::string_view html);

}  // namespace host::web
