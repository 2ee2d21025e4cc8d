/*
 * Sets the soft and the hard core size limit to zero, so an unprivileged process cannot raise them
 * again, then clears the dumpable flag; the first refusal throws with the system's error text.
 */
#include "host/web/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace host::web {

void disable_core_dumps() {
  rlimit none{0, 0};
  if (setrlimit(RLIMIT_CORE, &none) != 0) {
    throw std::runtime_error(std::string("cannot turn core dumps off: ") + std::strerror(errno));
  }
  if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
    throw std::runtime_error(std::string("cannot mark the process not dumpable: ") +
                             std::strerror(errno));
  }
}

}  // namespace host::web
