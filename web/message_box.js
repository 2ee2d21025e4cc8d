// The document's modal message box: a <dialog> with its title, its text and OK. Boxes show
// one at a time, in the order they came.

import { element, setText } from "lumara/dom.js";

export class MessageBoxes {
  constructor(parent = document.body) {
    this.parent = parent;
    this.queue = Promise.resolve();
    this.generation = 0;
    this.open = new Set();
  }

  // Resolves true once the user closed the box, false when it was taken away unanswered.
  show(text, title) {
    const generation = this.generation;
    const shown = this.queue.then(() => (generation === this.generation ? this.showNow(text, title) : false));
    this.queue = shown;
    return shown;
  }

  // Takes away every box shown or waiting, unanswered (the document shows its box again).
  dismissAll() {
    this.generation++;
    for (const dismiss of [...this.open]) dismiss();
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
      const finish = (byUser) => {
        if (closed) return;
        closed = true;
        this.open.delete(dismiss);
        if (dialog.open) dialog.close();
        dialog.remove();
        resolve(byUser);
      };
      const close = () => finish(true);
      const dismiss = () => finish(false);
      this.open.add(dismiss);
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
