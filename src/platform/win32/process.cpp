// Ending the process, and parking a thread that must not end it twice.
#include "platform/win32/native_handle.h"

namespace keldoran::platform {

// The whole 32-bit status reaches the parent: 3221225501 stays 0xC000001D.
void exit_process(std::uint32_t status) { ExitProcess(status); }

void park_thread() {
  for (;;) Sleep(INFINITE);
}

}  // namespace keldoran::platform
