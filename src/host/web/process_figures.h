#pragma once
// Figures of the running process for /metrics, read from /proc/self.

#include <cstdint>
#include <optional>
#include <string>

namespace host::web {

struct ProcessFigures {
  std::optional<int64_t> resident_bytes;
  std::optional<int64_t> open_descriptors;
  std::optional<int64_t> threads;
};

// What /proc tells; a figure it cannot tell stays empty.
ProcessFigures read_process_figures();

// The figures in the Prometheus text format (process_resident_memory_bytes, process_open_fds,
// process_threads); empty ones are left out.
void append_process_figures(std::string& out, const ProcessFigures& figures);

}  // namespace host::web
