#pragma once
// The component's public identity and interfaces: the class tessaly, its dual interface
// _tessaly, and the document-object interface through which a host shows it and feeds it
// the user's events.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component/site.h"
#include "platform/component/unknown.h"
#include "platform/forms/change.h"
#include "platform/forms/control_events.h"

namespace lumara {

using platform::component::Guid;
using platform::component::HResult;

// Fixed once; pages and registrations refer to them.
constexpr Guid kLibraryId{
    0x350939A0, 0x1D57, 0x4F07, {0x9A, 0x7E, 0x7E, 0x4A, 0xA2, 0xCE, 0x60, 0x55}};
constexpr Guid kClassId{
    0x85802800, 0x575F, 0x4DCA, {0xAC, 0x7F, 0x19, 0x7C, 0x6B, 0xCD, 0x13, 0x23}};
constexpr Guid kInterfaceId{
    0xA3AAC6FA, 0x66EB, 0x4FAD, {0xBE, 0x8B, 0x69, 0x84, 0xEE, 0x1B, 0xAA, 0x84}};
constexpr Guid kDocumentObjectId{
    0x33C53DEB, 0x471C, 0x4373, {0x9B, 0x47, 0x07, 0xEF, 0x14, 0xE4, 0x80, 0x9F}};
constexpr Guid kDocumentTreeId{
    0xF5DDC5E6, 0x73C5, 0x447E, {0x95, 0xCC, 0xC9, 0x3A, 0xAD, 0x70, 0x3A, 0x09}};

constexpr platform::component::DispId kDispViewForm = 0x60030006;
constexpr platform::component::DispId kDispItem = 0x60030009;
constexpr platform::component::DispId kDispItemCount = 0x6003000A;

// _tessaly: dual. Every parameter by reference; the result is the last out-parameter. A
// run-time error that leaves a method returns runtime_error_result(number) and its
// description is kept for last_error_description().
class ITessaly : public platform::component::IDispatch {
 public:
  static constexpr Guid iid = kInterfaceId;
  virtual HResult view_form(int32_t& form_objid, int32_t& rc_objid, std::string& user_name,
                            std::string& password, std::string& db_type, std::string& db_server,
                            std::string& db_name, int16_t& result) = 0;
  virtual HResult item(std::string& path_str, int16_t& start_item, int16_t& stop_item,
                       std::string& separator, std::string& result) = 0;
  virtual HResult ItemCount(std::string& path_str, std::string& separator, int16_t& result) = 0;
};

// A user action on a control, as a host reports it.
struct UserEvent {
  using Kind = platform::forms::EventKind;
  Kind kind = Kind::Click;
  std::string control;  // display name: "Command0", "Text1(0)", "SSTab1(0)", "HScroll1"
  std::string text;     // Text: the new text; Select: the chosen entry
  int32_t value = 0;    // Scroll: the bar's value; Tab: the tab index; Check: 0/1/2; Option: 0/1
};

// How a host places and drives a document.
class IDocumentObject : public platform::component::IUnknown {
 public:
  static constexpr Guid iid = kDocumentObjectId;
  // Gives the document its site (nullptr detaches it before release).
  virtual HResult set_site(platform::component::Site* site) = 0;
  // The host shows the document: runs the start-up handler.
  virtual HResult show() = 0;
  // Delivers a user event, one call at a time for the document. kOk: handled; kFalse: dropped (no
  // such control, hidden, or not of a kind that takes the event); a failure: a run-time error
  // escaped the handler, its description in escaped_error.
  virtual HResult fire_event(const UserEvent& event, std::string* escaped_error) = 0;
  // The host's client area changed size (the site already reports the new size): the scroll
  // bars of the current view are arranged again for it. Every other stored position stays.
  virtual HResult client_area_changed() = 0;
  // The members as JSON (24 counters, conn_str with the password masked, tab_error,
  // cur_rc_objid).
  virtual HResult members_json(std::string* out) = 0;
  // The description of the last run-time error that left an interface method.
  virtual HResult last_error_description(std::string* out) = 0;
};

// The document's current control tree, for a host that keeps no copy of every property (a
// page that comes back to the document is drawn from it). An interface of its own, so that a
// host meeting a document built before it finds the interface missing rather than calling past
// the end of IDocumentObject.
class IDocumentTree : public platform::component::IUnknown {
 public:
  static constexpr Guid iid = kDocumentTreeId;
  // The whole tree as the changes that draw it: every live control's Create with its current
  // properties, each container before what it holds and the children of each from back to
  // front, so that drawing them in order gives the same stacking.
  virtual HResult current_tree(std::vector<platform::forms::Change>* out) = 0;
};

}  // namespace lumara
