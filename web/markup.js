// Markup for the HTML parser. Controls' elements are written as one string per round of drawing
// and parsed at once; every outside value (a caption, a text, a name) goes in through
// escapeText or escapeAttribute, never as it is. Inline styles are not written here: the page's
// policy refuses style attributes, so boxes are set through the style object after parsing.

const REFERENCES = {
  "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;",
  // The parser turns a carriage return into a line feed unless it comes as a reference.
  "\r": "&#13;",
  // The parser drops or replaces a NUL however it comes; the replacement character is kept.
  "\0": "\ufffd",
};
const TEXT_SPECIAL = /[&<>\r\0]/;
const TEXT_SPECIALS = /[&<>\r\0]/g;
const ATTRIBUTE_SPECIAL = /[&<>"'\r\0]/;
const ATTRIBUTE_SPECIALS = /[&<>"'\r\0]/g;
const reference = (c) => REFERENCES[c];

function asText(value) {
  return value === null || value === undefined ? "" : String(value);
}

// Text between tags (also inside a textarea).
export function escapeText(value) {
  const text = asText(value);
  return TEXT_SPECIAL.test(text) ? text.replace(TEXT_SPECIALS, reference) : text;
}

// A value between the double quotes of an attribute.
export function escapeAttribute(value) {
  const text = asText(value);
  return ATTRIBUTE_SPECIAL.test(text) ? text.replace(ATTRIBUTE_SPECIALS, reference) : text;
}

// The opening tag of a control's element: its classes, the marks every control's element
// carries (written by the view, already escaped) and its own attributes (escaped by the caller).
export function opening(tag, className, marks, attributes = "") {
  return `<${tag} class="${className} lumara-control"${marks}${attributes}>`;
}

// The parser the markup goes through: a template, whose content neither loads nor runs anything.
let parser = null;

// The elements the markup stands for, in order, outside any document until put in one.
export function parseElements(html) {
  parser ??= document.createElement("template");
  parser.innerHTML = html;
  // Copied by index: an iterator would make an object for each of a big window's elements.
  const children = parser.content.children;
  const elements = new Array(children.length);
  for (let i = 0; i < elements.length; i++) elements[i] = children[i];
  return elements;
}
