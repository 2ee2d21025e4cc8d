// The line at the top of the page that says what the page is waiting for, or that the
// connection is gone.

import { element, setText } from "lumara/dom.js";

export class StatusBanner {
  constructor(node) {
    this.node = node;
  }

  show(text) {
    this.node.classList.remove("lumara-lost");
    this.node.setAttribute("role", "status");
    setText(this.node, text);
    this.node.hidden = false;
  }

  hide() {
    if (!this.node.classList.contains("lumara-lost")) this.node.hidden = true;
  }

  // Something the user should read, on a line of its own under the status, kept until they
  // dismiss it or the next notice replaces it.
  notice(text) {
    if (!this.noticeNode) {
      this.noticeNode = element("div", "lumara-status lumara-notice", { role: "alert" });
      this.node.after(this.noticeNode);
    }
    const message = element("span");
    setText(message, text);
    const dismiss = element("button", "", { type: "button" });
    setText(dismiss, "OK");
    dismiss.addEventListener("click", () => { this.noticeNode.hidden = true; });
    this.noticeNode.replaceChildren(message, dismiss);
    this.noticeNode.hidden = false;
    this.hide();
  }

  // The connection is gone for good: say so and offer a reload (a new document).
  lost(text) {
    this.node.replaceChildren();
    this.node.classList.add("lumara-lost");
    this.node.setAttribute("role", "alert");
    const message = element("span");
    setText(message, text);
    const reload = element("button", "", { type: "button" });
    setText(reload, "Reload");
    reload.addEventListener("click", () => location.reload());
    this.node.append(message, reload);
    this.node.hidden = false;
  }
}
