#pragma once
// What a form needs from the host that shows it.

#include <string>

#include "platform/forms/change.h"

namespace platform::forms {

class FormHost {
 public:
  virtual ~FormHost() = default;

  // The screen: twips per pixel (1440 / dpi; 15 at 96 dpi).
  virtual float twips_per_pixel_x() = 0;
  virtual float twips_per_pixel_y() = 0;

  // The document's visible client area, in twips.
  virtual float client_width() = 0;
  virtual float client_height() = 0;

  // Every change of the control tree, in order.
  virtual void on_change(const Change& change) = 0;

  // Shows a modal box with an OK button and returns when it was closed. A host whose page
  // went away while the box was open throws a Cancelled that no document handler catches.
  virtual void show_message_box(const std::string& text, const std::string& title) = 0;

  // The directory that directory list boxes show; empty means none (an empty list).
  virtual std::string dir_list_directory() = 0;
};

// Thrown through a document's call stack when its host tears it down (page gone).
struct Cancelled {};

}  // namespace platform::forms
