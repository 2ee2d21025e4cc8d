#pragma once
// The test panel: a window number and two buttons that draw it with the test login.

namespace lumara {

class Document;

// Shows Command0, Command3 and Text1(0), in that order, with the default window number.
void show_test_panel(Document& doc);

// What either button does: hides the panel and draws the typed window with the test login.
void run_test_panel(Document& doc);

}  // namespace lumara
