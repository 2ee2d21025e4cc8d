#pragma once
// Creates documents the way any host does: through the component's class factory.

#include <memory>
#include <string>

#include "lumara/shell/tessaly_interface.h"

namespace host::web {

class DocumentFactory {
 public:
  virtual ~DocumentFactory() = default;
  // A new document object holding one reference (the caller releases it). Throws
  // std::runtime_error when the component cannot make one.
  virtual lumara::IDocumentObject* create_document() = 0;
};

// Loads the component at path (empty: by its registration) and makes documents through
// DllGetClassObject and its class factory. Throws std::runtime_error when it cannot be loaded.
std::unique_ptr<DocumentFactory> load_component_documents(const std::string& path);

}  // namespace host::web
