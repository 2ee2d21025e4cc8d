/*
 * Describes the component's interface and class as data, built once and shared. TessalyObject uses
 * the interface part at run time to resolve method names to ids and to check and convert the
 * arguments of late-bound calls, so the description has to agree with the ITessaly declarations.
 */
#include "lumara/shell/tessaly_type_library.h"

#include "lumara/shell/tessaly_interface.h"

namespace lumara {

namespace pc = platform::component;

namespace {

pc::TypeLibraryDescription make_library() {
  using pc::ParamType;
  // The order and types of the parameters matter to invoke, which reads converted arguments by
  // position. Swapping start_item and separator here, for example, would leave shorts[1] unfilled.
  pc::InterfaceDescription tessaly_interface{
      "_tessaly",
      kInterfaceId,
      pc::kTypeFlagHidden | pc::kTypeFlagDual | pc::kTypeFlagNonExtensible |
          pc::kTypeFlagOleAutomation,
      {
          {"view_form",
           kDispViewForm,
           {{"form_objid", ParamType::Int32},
            {"rc_objid", ParamType::Int32},
            {"user_name", ParamType::Text},
            {"password", ParamType::Text},
            {"db_type", ParamType::Text},
            {"db_server", ParamType::Text},
            {"db_name", ParamType::Text}},
           ParamType::Int16},
          {"item",
           kDispItem,
           {{"path_str", ParamType::Text},
            {"start_item", ParamType::Int16},
            {"stop_item", ParamType::Int16},
            {"separator", ParamType::Text}},
           ParamType::Text},
          {"ItemCount",
           kDispItemCount,
           {{"path_str", ParamType::Text}, {"separator", ParamType::Text}},
           ParamType::Int16},
      }};
  // Instances come only from the class factory when a host opens the document, so the class
  // carries no creatable flag.
  pc::ClassDescription tessaly_class{"tessaly", kClassId, 0, "_tessaly"};
  return pc::TypeLibraryDescription{
      "quorvel",           kLibraryId,     1, 0, 0x0409, pc::kLibFlagHasDiskImage, {"stdole2.tlb"},
      {tessaly_interface}, {tessaly_class}};
}

}  // namespace

// The description is built on the first call, with thread-safe initialisation, and later calls
// return the same object.
const pc::TypeLibraryDescription& tessaly_type_library() {
  static const pc::TypeLibraryDescription library = make_library();
  return library;
}

const pc::InterfaceDescription& tessaly_interface_description() {
  // Relies on _tessaly being the first interface in the library; one placed before it would be
  // used for dispatch instead.
  return tessaly_type_library().interfaces.front();
}

}  // namespace lumara
