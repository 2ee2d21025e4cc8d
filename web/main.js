// The document page: draws the page's document live and gives page scripts window.tessaly.

import { Connection } from "lumara/connection.js";
import { FormView } from "lumara/form_view.js";
import { MessageBoxes } from "lumara/message_box.js";
import { installPageScriptInterface } from "lumara/page_script.js";
import { StatusBanner } from "lumara/status_banner.js";

const root = document.getElementById("lumara-document");
let connection = null;
const view = new FormView(root, (control, kind, payload) => connection.event(control, kind, payload));
connection = new Connection({
  view,
  boxes: new MessageBoxes(document.body),
  status: new StatusBanner(document.getElementById("lumara-status")),
});
installPageScriptInterface(connection);
connection.open();
