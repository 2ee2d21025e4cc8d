// The page's address as the user typed it. In the path (where the "%3F" form carries the
// launch string) the browser escapes a few characters that it leaves alone in a query:
// ` { } | ^. Undoing exactly those gives the document the same launch string for
// "/form%3F1|0|..." as for "/form?p=1|0|...". Every other escape stays as the browser sent it.

const PATH_ONLY_ESCAPES = { "%60": "`", "%7B": "{", "%7D": "}", "%7C": "|", "%5E": "^" };

export function addressAsTyped(href) {
  const origin = /^[a-z][a-z0-9+.-]*:\/\/[^/?#]*/i.exec(href)?.[0] ?? "";
  const rest = href.slice(origin.length);
  const end = rest.search(/[?#]/);
  const path = end < 0 ? rest : rest.slice(0, end);
  const tail = end < 0 ? "" : rest.slice(end);
  return origin + path.replace(/%(60|7B|7D|7C|5E)/g, (escape) => PATH_ONLY_ESCAPES[escape]) + tail;
}
