// The document's modal message box: a <dialog> with its title, its text and OK. Boxes show
// one at a time, in the order they came.

import { element, setText } from "lumara/dom.js";

export class MessageBoxes {
  constructor(parent = document.body) {
    this.parent = parent;
    this.queue = Promise.resolve();
  }

  // Resolves once the user closed the box.
  show(text, title) {
    const shown = this.queue.then(() => this.showNow(text, title));
    this.queue = shown;
    return shown;
  }

  showNow(text, title) {
    return new Promise((resolve) => {
      const dialog = element("dialog", "lumara-message-box", {
        role: "alertdialog", "aria-modal": "true",
      });
      const heading = element("div", "lumara-message-title");
      const body = element("div", "lumara-message-text");
      const buttons = element("div", "lumara-message-buttons");
      const ok = element("button", "lumara-button", { type: "button" });
      setText(heading, title || "lumara");
      setText(body, text);
      setText(ok, "OK");
      const id = `lumara-box-${Math.random().toString(36).slice(2)}`;
      heading.id = `${id}-title`;
      body.id = `${id}-text`;
      dialog.setAttribute("aria-labelledby", heading.id);
      dialog.setAttribute("aria-describedby", body.id);
      buttons.appendChild(ok);
      dialog.append(heading, body, buttons);
      let closed = false;
      const close = () => {
        if (closed) return;
        closed = true;
        if (dialog.open) dialog.close();
        dialog.remove();
        resolve();
      };
      ok.addEventListener("click", close);
      dialog.addEventListener("cancel", (event) => {
        event.preventDefault();
        close();  // Escape answers the only button there is
      });
      this.parent.appendChild(dialog);
      dialog.showModal();
      ok.focus();
    });
  }
}
