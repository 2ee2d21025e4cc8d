// Small element helpers for changing drawn elements: text goes in through textContent or
// attributes (a new control's element is drawn as markup instead, see markup.js).

export function element(tag, className = "", attributes = {}) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, String(value));
  return e;
}

export function setText(e, text) {
  const value = text === null || text === undefined ? "" : String(text);
  if (e.textContent !== value) e.textContent = value;
}

// Sets an input's value only when it differs, so the caret stays where the user left it.
export function setValue(input, text) {
  const value = text === null || text === undefined ? "" : String(text);
  if (input.value !== value) input.value = value;
}
