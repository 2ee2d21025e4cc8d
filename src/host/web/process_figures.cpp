/*
 * Reads memory, thread and descriptor figures from /proc/self and writes them as Prometheus
 * gauges. Each figure is optional from reading to writing, so one that could not be read leaves no
 * line in the output instead of a false zero.
 */
#include "host/web/process_figures.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace host::web {

namespace {

// The number after "Name:" in /proc/self/status ("VmRSS:   1234 kB" gives 1234).
std::optional<int64_t> status_number(const std::string& status, const std::string& name) {
  // The newline in front ties the name to the start of a line, so a longer name that ends the same
  // is not matched.
  size_t at = status.find("\n" + name + ":");
  if (at == std::string::npos) {
    return std::nullopt;
  }
  std::istringstream line(status.substr(at + name.size() + 2));
  int64_t value = 0;
  if (!(line >> value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

ProcessFigures read_process_figures() {
  ProcessFigures figures;
  std::ifstream file("/proc/self/status");
  std::stringstream text;
  // The added newline lets the first line of the file match too. If the file cannot be read, the
  // text holds no names and both figures stay empty.
  text << "\n" << file.rdbuf();
  std::string status = text.str();
  if (auto kilobytes = status_number(status, "VmRSS")) {
    // The kernel's kB here are units of 1024 bytes: 1234 becomes 1263616.
    figures.resident_bytes = *kilobytes * 1024;
  }
  figures.threads = status_number(status, "Threads");
  std::error_code error;
  int64_t descriptors = 0;
  // The error_code forms report failure without throwing. An error part way through ends the loop,
  // and the test below then drops the partial count.
  for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
       it.increment(error)) {
    ++descriptors;
  }
  // The listing's own descriptor is counted too: leave it out.
  if (!error && descriptors > 0) {
    figures.open_descriptors = descriptors - 1;
  }
  return figures;
}

void append_process_figures(std::string& out, const ProcessFigures& figures) {
  auto append = [&out](const char* name, const char* help, const std::optional<int64_t>& value) {
    if (value) {
      out += fmt::format("# HELP {0} {1}\n# TYPE {0} gauge\n{0} {2}\n", name, help, *value);
    }
  };
  append("process_resident_memory_bytes", "Resident memory of the server process.",
         figures.resident_bytes);
  append("process_open_fds", "File descriptors the server process holds open.",
         figures.open_descriptors);
  append("process_threads", "Threads of the server process.", figures.threads);
}

}  // namespace host::web
