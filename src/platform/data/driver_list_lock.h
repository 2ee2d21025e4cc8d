#pragma once
// The lock that puts the SQLite driver's connects and disconnects one at a time. The driver
// keeps every connection of the process in one list it does not guard, so one lock must serve
// the whole process; but the component carries its own copy of this code, with its own static
// data. The host makes the lock and hands it over with the data environment, and a connection
// keeps the lock it was made under for its disconnect, wherever that runs.

#include <memory>
#include <mutex>

namespace platform::data {

using DriverListLock = std::shared_ptr<std::mutex>;

// This program's own lock (the host's, when called from the host's code).
DriverListLock own_driver_list_lock();

}  // namespace platform::data
