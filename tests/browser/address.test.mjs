// The address a page gives its document: the launch string as the user typed it, whichever
// marker carries it.

import assert from "node:assert/strict";
import { test } from "node:test";

import { addressAsTyped } from "../../web/address.js";

test("the browser's own path escapes are undone, nothing else", () => {
  const cases = [
    // The "%3F" form: the browser escaped "|" (and ` { } ^) in the path.
    ["http://h:1/form%3F1%7C0%7Cu%7C%7Csq%7Csrv%7Cdb", "http://h:1/form%3F1|0|u||sq|srv|db"],
    ["http://h/form%3F1%7C0%7Cu%7Cp%7Bw%7D%5E%60%7Coracle%7Cs%7C", "http://h/form%3F1|0|u|p{w}^`|oracle|s|"],
    // The "?" form: the query already holds what was typed, escapes included.
    ["http://h/form?p=1|0|u|a%7Cb|oracle|s|", "http://h/form?p=1|0|u|a%7Cb|oracle|s|"],
    // Blanks and everything else stay as the browser sent them.
    ["http://h/form%3F1%7C0%7Cu%20x%7C", "http://h/form%3F1|0|u%20x|"],
    ["http://h/form", "http://h/form"],
    ["http://h/form%3f1%7C0", "http://h/form%3f1|0"],
    ["http://h/a%7C?b%7C#c%7C", "http://h/a|?b%7C#c%7C"],
  ];
  for (const [href, typed] of cases) assert.equal(addressAsTyped(href), typed, href);
});
