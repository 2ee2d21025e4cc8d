#pragma once
// The web host holds the passwords of the pages it serves in its memory; a core of the server
// would write them to disk.

namespace host::web {

// Turns core dumps off for this process and the children it starts (a core size limit of 0)
// and marks the process not dumpable, which also keeps other processes of the same user from
// attaching to it. Throws std::runtime_error when the system refuses either.
void disable_core_dumps();

}  // namespace host::web
