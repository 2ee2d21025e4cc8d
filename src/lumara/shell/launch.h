#pragma once
// The start-up handler: draws the window named by the launch string in the document's address,
// or shows the test panel when the address has no query text.

namespace lumara {

class Document;
class ITessaly;

// self is the document's own interface: the launch string is cut and drawn through it.
void startup(Document& doc, ITessaly& self);

}  // namespace lumara
