#pragma once
// A database connection opened from an OLE-DB style connection string through ODBC.

#include <memory>
#include <string>

#include "platform/data/data_environment.h"

namespace platform::data {

class Recordset;

class Connection {
 public:
  explicit Connection(const DataEnvironment& env);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void set_connection_string(std::string s) { connection_string_ = std::move(s); }
  const std::string& connection_string() const { return connection_string_; }
  void set_connection_timeout(int seconds) { timeout_seconds_ = seconds; }
  int connection_timeout() const { return timeout_seconds_; }

  // Routes the string through the settings and connects, waiting at most the time-out.
  // Failures raise a run-time error with the driver's text (never the password).
  void open();
  // As open, but never takes a connection the pool keeps idle: a connection made ahead of
  // need, for the pool to keep once it closes.
  void open_new();
  bool is_open() const;

  // The ODBC connection string the string was routed to, with the password masked.
  std::string routed_description() const;

  const DataEnvironment& environment() const { return *env_; }

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  void connect(bool take_idle);

  const DataEnvironment* env_;
  std::string connection_string_;
  int timeout_seconds_ = 15;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::data
