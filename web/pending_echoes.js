// The values a control sent to the document and not yet heard back. The document answers an
// edit by setting the same value; while the user keeps typing, those answers arrive behind
// the input and must not overwrite it. A value the document sets on its own clears the list.

export class PendingEchoes {
  constructor() {
    this.sent = [];
  }

  sending(value) {
    this.sent.push(value);
  }

  // True when value is the document's answer to one of our own edits (so the page already
  // shows something at least as new); false when the document set a value of its own.
  isEcho(value) {
    const at = this.sent.indexOf(value);
    if (at < 0) {
      this.sent = [];
      return false;
    }
    this.sent.splice(0, at + 1);
    return true;
  }
}
