#include "lumara/shell/tessaly_object.h"

#include <nlohmann/json.hpp>

#include "lumara/shell/current_tree.h"
#include "lumara/shell/item_list.h"
#include "lumara/shell/launch.h"
#include "lumara/shell/tessaly_type_library.h"
#include "lumara/shell/test_panel.h"
#include "lumara/state/control_kinds.h"
#include "platform/data/connection_string.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/value.h"

namespace lumara {

namespace pc = platform::component;
namespace rt = platform::runtime;

TessalyObject::TessalyObject() = default;
TessalyObject::~TessalyObject() = default;

TessalyObject* create_tessaly_object() {
  return new TessalyObject();
}

HResult TessalyObject::query_interface(const Guid& iid, void** out) {
  if (out == nullptr) {
    return pc::kPointer;
  }
  *out = nullptr;
  if (iid == pc::IUnknown::iid) {
    add_ref();
    *out = static_cast<pc::IUnknown*>(static_cast<ITessaly*>(this));
    return pc::kOk;
  }
  if (iid == pc::IDispatch::iid) {
    return pc::hand_out<pc::IDispatch>(this, out);
  }
  if (iid == ITessaly::iid) {
    return pc::hand_out<ITessaly>(this, out);
  }
  if (iid == IDocumentObject::iid) {
    return pc::hand_out<IDocumentObject>(this, out);
  }
  if (iid == IDocumentTree::iid) {
    return pc::hand_out<IDocumentTree>(this, out);
  }
  return pc::kNoInterface;
}

template <typename Body>
HResult TessalyObject::guarded(Body&& body) {
  HResult result = pc::kOk;
  ++running_;
  try {
    body();
  } catch (const rt::RuntimeError& e) {
    last_error_ = e.description();
    result = pc::runtime_error_result(e.number());
  } catch (...) {
    --running_;
    throw;
  }
  // Between two runs nothing holds a place in the form's lists, so they may move.
  if (--running_ == 0 && document_) {
    document_->form().release_spare_capacity();
  }
  return result;
}

HResult TessalyObject::require_document() const {
  return document_ ? pc::kOk : pc::kFail;
}

// ---- _tessaly -------------------------------------------------------------------------------

HResult TessalyObject::view_form(int32_t& form_objid, int32_t& rc_objid, std::string& user_name,
                                 std::string& password, std::string& db_type,
                                 std::string& db_server, std::string& db_name, int16_t& result) {
  if (HResult hr = require_document(); !pc::succeeded(hr)) {
    return hr;
  }
  return guarded([&] {
    result = document_->view_form(form_objid, rc_objid, user_name, password, db_type, db_server,
                                  db_name);
  });
}

HResult TessalyObject::item(std::string& path_str, int16_t& start_item, int16_t& stop_item,
                            std::string& separator, std::string& result) {
  // The qualified name is needed because this method hides the free function. That function calls
  // back into ItemCount on this object, so guarded runs nested: an overflow there becomes a result
  // code, is raised again by raise_if_failed and is caught here with the same number and
  // description.
  return guarded([&] { result = lumara::item(*this, path_str, start_item, stop_item, separator); });
}

HResult TessalyObject::ItemCount(std::string& path_str, std::string& separator, int16_t& result) {
  return guarded([&] { result = item_count(path_str, separator); });
}

// ---- IDispatch ------------------------------------------------------------------------------

HResult TessalyObject::ids_of_names(const std::vector<std::string>& names,
                                    std::vector<pc::DispId>& ids) {
  return pc::ids_of_names(tessaly_interface_description(), names, ids);
}

namespace {

// A dispatch argument as one of the method's parameter types. A value that does not convert
// raises a run-time error, which the caller turns into a type mismatch.
rt::Value as_value(const pc::Variant& v) {
  // An empty argument counts as 0 and a true one as -1. Integers are widened to 64 bits, and the
  // range check is left to the later conversion to the parameter's type.
  struct Visitor {
    rt::Value operator()(std::monostate) const { return int64_t{0}; }
    rt::Value operator()(bool b) const { return int64_t{b ? -1 : 0}; }
    rt::Value operator()(int16_t i) const { return int64_t{i}; }
    rt::Value operator()(int32_t i) const { return int64_t{i}; }
    rt::Value operator()(float f) const { return double{f}; }
    rt::Value operator()(double d) const { return d; }
    rt::Value operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, v);
}

std::string as_text(const pc::Variant& v) {
  // Booleans and empty arguments are handled before as_value, which would turn them into the
  // numbers -1 and 0 and so into the wrong text.
  if (const auto* b = std::get_if<bool>(&v)) {
    return *b ? "True" : "False";
  }
  if (std::holds_alternative<std::monostate>(v)) {
    return {};
  }
  return rt::to_text(as_value(v));
}

}  // namespace

// Works in a fixed order: find the method, check the argument count, convert, call, write back,
// then report. The type library description decides how each argument is converted.
HResult TessalyObject::invoke(pc::DispId id, std::vector<pc::Variant>& args, pc::Variant* result,
                              pc::ExcepInfo* excep) {
  const pc::MethodDescription* method = tessaly_interface_description().find_method(id);
  if (method == nullptr) {
    return pc::kMemberNotFound;
  }
  if (args.size() != method->params.size()) {
    return pc::kBadParamCount;
  }

  // All three arrays are as long as the argument list, and each argument fills only the array of
  // its type. An index is therefore the parameter's position: the separator of item is its fourth
  // parameter and lies in texts[3].
  std::vector<int32_t> ints(args.size());
  std::vector<int16_t> shorts(args.size());
  std::vector<std::string> texts(args.size());
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      switch (method->params[i].type) {
        case pc::ParamType::Int32:
          ints[i] = rt::to_int32(as_value(args[i]));
          break;
        case pc::ParamType::Int16:
          shorts[i] = rt::to_int16(as_value(args[i]));
          break;
        case pc::ParamType::Text:
          texts[i] = as_text(args[i]);
          break;
      }
    }
  } catch (const rt::RuntimeError&) {
    // The method has not run and args is still unchanged at this point.
    return pc::kTypeMismatch;
  }

  HResult hr = pc::kOk;
  pc::Variant value;
  if (id == kDispViewForm) {
    int16_t r = 0;
    hr = view_form(ints[0], ints[1], texts[2], texts[3], texts[4], texts[5], texts[6], r);
    value = r;
  } else if (id == kDispItem) {
    std::string r;
    hr = item(texts[0], shorts[1], shorts[2], texts[3], r);
    value = std::move(r);
  } else {
    // Only ItemCount is left here, since find_method has turned away ids that the description
    // lacks. A method added to the type library needs its own branch above.
    int16_t r = 0;
    hr = ItemCount(texts[0], texts[1], r);
    value = r;
  }

  // Parameters are by reference, so their values go back to the caller, even when the call failed.
  // They return in the declared type: the text "12" passed for a 16-bit parameter comes back as
  // the integer 12.
  for (size_t i = 0; i < args.size(); ++i) {
    switch (method->params[i].type) {
      case pc::ParamType::Int32:
        args[i] = ints[i];
        break;
      case pc::ParamType::Int16:
        args[i] = shorts[i];
        break;
      case pc::ParamType::Text:
        args[i] = std::move(texts[i]);
        break;
    }
  }

  if (!pc::succeeded(hr)) {
    if (excep == nullptr) {
      // A caller that gives no place for error details gets the method's own result code instead
      // of kException.
      return hr;
    }
    excep->number = static_cast<int>(static_cast<uint32_t>(hr) & 0xFFFF);
    excep->source = "quorvel.tessaly";
    excep->description = last_error_;
    return pc::kException;
  }
  if (result != nullptr) {
    *result = std::move(value);
  }
  return pc::kOk;
}

// ---- IDocumentObject ------------------------------------------------------------------------

HResult TessalyObject::set_site(pc::Site* site) {
  // The old document is destroyed before a new one is built, so the two never exist side by side.
  // Passing null stops here and leaves the object without a document.
  document_.reset();
  if (site != nullptr) {
    document_ = std::make_unique<Document>(*site);
    // The button handlers refer to one particular document, so each new document has to be wired
    // again.
    wire_test_panel(*document_, *this);
  }
  return pc::kOk;
}

HResult TessalyObject::show() {
  if (HResult hr = require_document(); !pc::succeeded(hr)) {
    return hr;
  }
  return guarded([&] { startup(*document_, *this); });
}

namespace {

// Narrows an event value to 16 bits: 32767 passes, 32768 raises Overflow. fire_event calls this
// inside guarded, so the host sees a failure result.
int16_t event_value16(int32_t v) {
  if (v < INT16_MIN || v > INT16_MAX) {
    rt::raise_overflow();
  }
  return static_cast<int16_t>(v);
}

// Applies the event to the control; false when the control does not take this kind of event.
bool apply_event(forms::Control& control, const UserEvent& event) {
  using Kind = UserEvent::Kind;
  // The static casts below check nothing themselves. They rely on this test having matched the
  // control's class to the event kind.
  if (!forms::takes_event(control.cls(), event.kind)) {
    return false;
  }
  switch (event.kind) {
    case Kind::Click:
      // A button without a handler still counts as having taken the click.
      if (auto& click = static_cast<forms::CommandButton&>(control).on_click) {
        click();
      }
      return true;
    case Kind::Text:
    case Kind::Select:
      control.set_text(event.text);
      return true;
    case Kind::Scroll:
      static_cast<forms::ScrollBar&>(control).set_value(event_value16(event.value));
      return true;
    case Kind::Tab:
      static_cast<forms::TabControl&>(control).set_tab(event_value16(event.value));
      return true;
    case Kind::Check:
      static_cast<forms::CheckBox&>(control).set_value(event.value);
      return true;
    case Kind::Option:
      static_cast<forms::OptionButton&>(control).set_value(event.value != 0);
      return true;
  }
  return false;
}

}  // namespace

HResult TessalyObject::fire_event(const UserEvent& event, std::string* escaped_error) {
  if (HResult hr = require_document(); !pc::succeeded(hr)) {
    return hr;
  }
  forms::Control* control = document_->form().find(event.control);
  if (control == nullptr || !control->visible()) {
    return pc::kFalse;
  }
  // guarded reports only success or failure, so the answer of apply_event travels out through this
  // variable. A run-time error takes precedence over kFalse.
  bool taken = true;
  HResult hr = guarded([&] { taken = apply_event(*control, event); });
  if (!pc::succeeded(hr) && escaped_error != nullptr) {
    *escaped_error = last_error_;
  }
  if (pc::succeeded(hr) && !taken) {
    return pc::kFalse;
  }
  return hr;
}

HResult TessalyObject::client_area_changed() {
  if (HResult hr = require_document(); !pc::succeeded(hr)) {
    return hr;
  }
  return guarded([&] { document_->client_area_changed(); });
}

// Invalid UTF-8 in a text member is replaced in the output instead of making the dump throw.
HResult TessalyObject::members_json(std::string* out) {
  if (out == nullptr) {
    return pc::kPointer;
  }
  if (HResult hr = require_document(); !pc::succeeded(hr)) {
    return hr;
  }
  const state::DocumentMembers& members = document_->members();
  nlohmann::ordered_json j;
  // label1_count ... tab1_count, then label2_count ... tab2_count.
  for (const auto& [digit, counts] :
       {std::pair{'1', &members.main_counts}, std::pair{'2', &members.page_counts}}) {
    // The counter is a pointer to member, so one table of kinds serves both sets of counts. The
    // ordered JSON type keeps the keys in the order they are added.
    for (const state::ControlKindEntry& kind : state::kControlKinds) {
      j[std::string(kind.counter_stem) + digit + "_count"] = (*counts).*kind.counter;
    }
  }
  j["conn_str"] = platform::data::mask_password(members.conn_str);
  j["tab_error"] = members.tab_error;
  j["cur_rc_objid"] = members.cur_rc_objid;
  *out = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return pc::kOk;
}

HResult TessalyObject::last_error_description(std::string* out) {
  if (out == nullptr) {
    return pc::kPointer;
  }
  *out = last_error_;
  return pc::kOk;
}

HResult TessalyObject::current_tree(std::vector<platform::forms::Change>* out) {
  if (out == nullptr) {
    return pc::kPointer;
  }
  if (HResult hr = require_document(); !pc::succeeded(hr)) {
    return hr;
  }
  *out = lumara::current_tree(document_->form());
  return pc::kOk;
}

}  // namespace lumara
