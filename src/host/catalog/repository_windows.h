#pragma once
// Reads the windows of a form repository with a handful of fixed, whole-table queries (never
// one query per window), so that a repository of many thousand windows is listed quickly.

#include <vector>

#include "host/catalog/stored_window.h"
#include "platform/data/connection.h"

namespace host::catalog {

// Every row of the window table, in the order the database returns them. A row whose numbers
// do not read keeps its place and says why in `problem`. Raises the data layer's run-time
// error when a query fails.
std::vector<StoredWindow> read_windows(platform::data::Connection& connection);

// Adds the control and tab-row counts, the variants and the linked configurations.
void count_window_contents(platform::data::Connection& connection,
                           std::vector<StoredWindow>& windows);

}  // namespace host::catalog
