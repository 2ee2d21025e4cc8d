#pragma once
// SQLite keeps statistics of its memory use under one mutex of the whole process, so every
// allocation of every connection takes it: documents drawn on several threads then wait for each
// other inside the library. The commands that draw many windows at once turn the statistics off.

namespace lumara::cli {

// Turns SQLite's memory statistics off in the library the SQLite ODBC driver loads (the same
// libsqlite3.so.0, loaded here first). Has to run before the first SQLite connection of the
// process; later, or without the library, it changes nothing. True when the setting took.
bool turn_off_sqlite_memory_statistics();

}  // namespace lumara::cli
