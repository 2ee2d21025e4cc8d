#pragma once
// The test panel: a window number and two buttons that draw it with the test login.

namespace lumara {

class Document;
class ITessaly;

// Shows Command0, Command3 and Text1(0), in that order, with the default window number.
void show_test_panel(Document& doc);

// What either button does: hides the panel and draws the typed window with the test login,
// through self, the document's own interface.
void run_test_panel(Document& doc, ITessaly& self);

// Makes Command0 and Command3 run the panel.
void wire_test_panel(Document& doc, ITessaly& self);

}  // namespace lumara
