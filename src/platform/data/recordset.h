#pragma once
// A forward-only, read-only record set. Columns are read as UTF-8 text with their SQL type and
// null indicator and converted here, never by the driver. Another record set may be opened on
// the same connection while this one is still being walked.

#include <memory>
#include <string>
#include <vector>

#include "platform/data/query.h"
#include "platform/runtime/value.h"

namespace platform::data {

class Connection;

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Executes sql on the open connection and stands on the first row. A record set that is
  // still open is closed first. Failures raise a run-time error with the driver's text.
  void open(const std::string& sql, Connection& connection);
  // The same for a query with keys (query.h); what it reports as its text is the written one.
  void open(const Query& query, Connection& connection);
  bool is_open() const;
  bool eof() const;
  // The field at position i (0 = first column) of the current row.
  const runtime::Value& field(int i) const;
  int field_count() const;
  void move_next();
  void close();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::data
