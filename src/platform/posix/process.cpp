// Ending the process, and parking a thread that must not end it twice.
#include "platform/platform.h"

#include <unistd.h>

namespace keldoran::platform {

// The exit status of a POSIX process carries 8 bits: the low 8 bits of a
// condition value are its message number.
void exit_process(std::uint32_t status) { ::_exit(static_cast<int>(status & 0xFFu)); }

void park_thread() {
  for (;;) ::pause();
}

}  // namespace keldoran::platform
