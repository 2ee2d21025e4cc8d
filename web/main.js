// The document page: draws the page's document live and gives page scripts window.tessaly.

import { AccessibleNames } from "lumara/accessible_names.js";
import { ClientSize } from "lumara/client_size.js";
import { Connection } from "lumara/connection.js";
import { FocusScroll } from "lumara/focus_scroll.js";
import { FormView } from "lumara/form_view.js";
import { MessageBoxes } from "lumara/message_box.js";
import { installPageScriptInterface } from "lumara/page_script.js";
import { ScrollView } from "lumara/scroll_view.js";
import { StatusBanner } from "lumara/status_banner.js";
import { WheelScroll } from "lumara/wheel.js";

const root = document.getElementById("lumara-document");
let connection = null;
const view = new FormView(root, (control, kind, payload) => connection.event(control, kind, payload));
connection = new Connection({
  view,
  boxes: new MessageBoxes(document.body),
  status: new StatusBanner(document.getElementById("lumara-status")),
});
// The socket is opened first, so that it connects while the rest is set up (nothing it
// receives is read before this module has run).
connection.open();
new AccessibleNames(view);
const scrolling = new ScrollView(view);
new FocusScroll(scrolling);
new WheelScroll(scrolling);
new ClientSize(root, {
  report: (width, height) => connection.resize(width, height),
  lastTold: () => connection.toldSize,
});
installPageScriptInterface(connection);
