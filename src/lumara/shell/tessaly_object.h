#pragma once
// The object behind the class tessaly: the dual interface _tessaly (function table and
// dispatch) and the document-object interface through which a host places, shows and drives
// the document.

#include <memory>
#include <string>

#include "lumara/document/document.h"
#include "lumara/shell/tessaly_interface.h"
#include "platform/component/ref_counted.h"

namespace lumara {

class TessalyObject
    : public platform::component::RefCounted<ITessaly, IDocumentObject, IDocumentTree> {
 public:
  TessalyObject();
  ~TessalyObject() override;

  // IUnknown
  HResult query_interface(const Guid& iid, void** out) override;

  // IDispatch
  HResult ids_of_names(const std::vector<std::string>& names,
                       std::vector<platform::component::DispId>& ids) override;
  HResult invoke(platform::component::DispId id, std::vector<platform::component::Variant>& args,
                 platform::component::Variant* result,
                 platform::component::ExcepInfo* excep) override;

  // _tessaly
  HResult view_form(int32_t& form_objid, int32_t& rc_objid, std::string& user_name,
                    std::string& password, std::string& db_type, std::string& db_server,
                    std::string& db_name, int16_t& result) override;
  HResult item(std::string& path_str, int16_t& start_item, int16_t& stop_item,
               std::string& separator, std::string& result) override;
  HResult ItemCount(std::string& path_str, std::string& separator, int16_t& result) override;

  // IDocumentObject
  HResult set_site(platform::component::Site* site) override;
  HResult show() override;
  HResult fire_event(const UserEvent& event, std::string* escaped_error) override;
  HResult client_area_changed() override;
  HResult members_json(std::string* out) override;
  HResult last_error_description(std::string* out) override;

  // IDocumentTree
  HResult current_tree(std::vector<platform::forms::Change>* out) override;

  // Null until a site is set.
  Document* document() { return document_.get(); }

 private:
  // Runs body; a run-time error leaving it becomes its failure result and its description is
  // kept. A cancellation (the host tore the document down) is never caught here. When the
  // outermost run returns, the form gives back the room its lists grew past their size.
  template <typename Body>
  HResult guarded(Body&& body);
  HResult require_document() const;

  std::unique_ptr<Document> document_;
  std::string last_error_;
  int running_ = 0;  // guarded runs under way (one may call into the object again)
};

// A new document object with one reference, owned by the caller.
TessalyObject* create_tessaly_object();

}  // namespace lumara
