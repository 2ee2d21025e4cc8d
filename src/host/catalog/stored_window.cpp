/*
 * Chooses the number or text that names a stored window, falling back to the next identifier when
 * one cannot serve.
 */
#include "host/catalog/stored_window.h"

namespace host::catalog {

namespace {
constexpr int32_t kFirstObjid = 100000;
}  // namespace

std::optional<int32_t> StoredWindow::launch_number() const {
  // With id 10 and objid 268436310 the objid is returned; with objid 500 the id is, even when that
  // is nullopt.
  if (objid && *objid >= kFirstObjid) {
    return objid;
  }
  return id;
}

std::string StoredWindow::label() const {
  if (id) {
    return "id " + std::to_string(*id);
  }
  if (objid) {
    return "objid " + std::to_string(*objid);
  }
  return "row " + std::to_string(row);
}

}  // namespace host::catalog
