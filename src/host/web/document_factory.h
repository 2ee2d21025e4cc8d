#pragma once
// Creates documents the way any host does: through the component's class factory.

#include <memory>
#include <string>

#include "host/component/component_library.h"
#include "lumara/shell/tessaly_interface.h"

namespace host::web {

class DocumentFactory {
 public:
  virtual ~DocumentFactory() = default;
  // A new document object, the caller's reference held by the pointer. Throws
  // std::runtime_error when the component cannot make one.
  virtual lumara::host::ComPtr<lumara::IDocumentObject> create_document() = 0;
};

// Loads the component at path (empty: by its registration) and makes documents through
// DllGetClassObject and its class factory. Throws std::runtime_error when it cannot be loaded.
std::unique_ptr<DocumentFactory> load_component_documents(const std::string& path);

}  // namespace host::web
