/*
 * Puts the component library behind the DocumentFactory interface, so that callers depend on
 * neither its type nor its errors: a ComponentError, from loading or from making a document, is
 * rethrown as std::runtime_error with the same text.
 */
#include "host/web/document_factory.h"

#include <stdexcept>
#include <utility>

namespace host::web {

namespace {

class ComponentDocuments : public DocumentFactory {
 public:
  explicit ComponentDocuments(lumara::host::ComponentLibrary library)
      : library_(std::move(library)) {}

  lumara::host::ComPtr<lumara::IDocumentObject> create_document() override {
    try {
      return library_.create_document();
    } catch (const lumara::host::ComponentError& e) {
      throw std::runtime_error(e.what());
    }
  }

 private:
  // Lives as long as the factory, since documents are made through it.
  lumara::host::ComponentLibrary library_;
};

}  // namespace

std::unique_ptr<DocumentFactory> load_component_documents(const std::string& path) {
  try {
    if (path.empty()) {
      return std::make_unique<ComponentDocuments>(lumara::host::ComponentLibrary::registered());
    }
    return std::make_unique<ComponentDocuments>(lumara::host::ComponentLibrary(path));
  } catch (const lumara::host::ComponentError& e) {
    throw std::runtime_error(e.what());
  }
}

}  // namespace host::web
