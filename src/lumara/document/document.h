#pragma once
// A document: its state, with the handlers of the scroll bars and the main tab control wired,
// and the procedures the component's interface calls.

#include <cstdint>
#include <string>

#include "lumara/state/document_state.h"

namespace lumara {

class Document {
 public:
  // Makes the form with every design-time control and wires the handlers.
  explicit Document(platform::component::Site& site);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  platform::component::Site& site() const { return state_.site; }
  forms::Form& form() { return state_.form; }
  state::DocumentState& state() { return state_; }
  state::DocumentControls& controls() { return state_.controls; }
  state::DocumentMembers& members() { return state_.members; }
  const state::DocumentMembers& members() const { return state_.members; }

  // Draws the stored window into the main view (view_form.cpp). The result is always 0.
  int16_t view_form(int32_t form_objid, int32_t rc_objid, const std::string& user_name,
                    const std::string& password, const std::string& db_type,
                    const std::string& db_server, const std::string& db_name);
  // The host's client area changed size: the scroll bars are arranged again.
  void client_area_changed();

 private:
  state::DocumentState state_;
};

}  // namespace lumara
