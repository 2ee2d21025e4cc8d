/*
 * Runs one document without a screen. The constructor attaches the site, after which show, fire
 * and call run the document's handlers and the site collects what they draw. A handler's error is
 * not thrown to the caller but logged and listed, so a run can go on after it. The dump joins the
 * site's records, the document's own members and that list as they stand at that moment.
 */
#include "host/headless/headless_host.h"

#include <spdlog/spdlog.h>

#include <utility>

#include "host/web/log_safety.h"

namespace host::headless {

namespace pc = platform::component;

namespace {

// The command's log (standard error: standard output carries the dump).
spdlog::logger& headless_log() {
  return *spdlog::default_logger();
}

}  // namespace

HeadlessHost::HeadlessHost(const lumara::host::ComponentLibrary& library,
                           const HeadlessSiteOptions& options,
                           platform::settings::Settings settings)
    : site_(options, std::move(settings)), trace_queries_(options.trace_queries) {
  document_ = library.create_document();
  // The document receives the address of a member, so this object must stay where it is. site_ is
  // declared before document_ and is therefore destroyed after it.
  if (pc::HResult hr = document_->set_site(&site_); !pc::succeeded(hr)) {
    document_.reset();
    throw lumara::host::ComponentError("the document refused its site");
  }
}

HeadlessHost::~HeadlessHost() {
  // Members are destroyed only after this body, so the site is detached before the document's
  // reference is released and while the site still exists.
  if (document_) {
    document_->set_site(nullptr);
  }
}

void HeadlessHost::show() {
  if (pc::succeeded(document_->show())) {
    return;
  }
  std::string description;
  // show() returns only a code, so the text is fetched separately; fire_event hands its text out
  // directly.
  document_->last_error_description(&description);
  record_escaped_error("start-up", std::move(description));
}

bool HeadlessHost::fire(const lumara::UserEvent& event) {
  std::string escaped;
  pc::HResult hr = document_->fire_event(event, &escaped);
  // Tested ahead of the general success check, because a dropped event needs its own answer. An
  // event whose handler failed was still delivered: it is recorded below and returns true.
  if (hr == pc::kFalse) {
    headless_log().warn("{} event for {} was dropped", platform::forms::event_kind_name(event.kind),
                        host::web::log_value(event.control));
    return false;
  }
  if (!pc::succeeded(hr)) {
    record_escaped_error(
        std::string(platform::forms::event_kind_name(event.kind)) + " " + event.control,
        std::move(escaped));
  }
  return true;
}

void HeadlessHost::call(const ViewFormCall& call) {
  lumara::host::ComPtr<pc::IDispatch> dispatch = document_.as<pc::IDispatch>();
  if (!dispatch) {
    record_escaped_error("view_form", "the document has no dispatch interface");
    return;
  }
  // The order is that of the values in the script's view_form text, first to last.
  std::vector<pc::Variant> args{call.form_objid, call.rc_objid,  call.user_name, call.password,
                                call.db_type,    call.db_server, call.db_name};
  pc::Variant result;
  pc::ExcepInfo excep;
  pc::HResult hr = dispatch->invoke(lumara::kDispViewForm, args, &result, &excep);
  // Only the method's name and the error's description are reported: never the arguments,
  // which hold the password.
  if (!pc::succeeded(hr)) {
    record_escaped_error("view_form", excep.description.empty()
                                          ? "the call failed with code " + std::to_string(hr)
                                          : excep.description);
  }
}

// The document stays alive; the error is only logged and listed, as a host drops it.
void HeadlessHost::record_escaped_error(const std::string& handler, std::string description) {
  headless_log().error("a run-time error escaped the {} handler: {}", host::web::log_value(handler),
                       host::web::log_value(description));
  // The move comes last because the log line above still reads the description.
  unhandled_.push_back(std::move(description));
}

nlohmann::json HeadlessHost::dump() const {
  nlohmann::json out;
  out["controls"] = site_.tree().to_json();
  out["message_boxes"] = site_.message_boxes();
  std::string members;
  if (pc::succeeded(document_->members_json(&members))) {
    // The final false turns parse exceptions off: text that is not JSON gives a discarded value
    // instead of a throw.
    out["members"] = nlohmann::json::parse(members, nullptr, false);
  } else {
    out["members"] = nlohmann::json::object();
  }
  if (trace_queries_) {
    out["queries"] = site_.queries();
  }
  if (!unhandled_.empty()) {
    out["unhandled"] = unhandled_;
  }
  return out;
}

}  // namespace host::headless
