// Process-wide settings made before anything else runs: every standard
// stream held, and a write to a closed pipe or past the file-size limit a
// failed write rather than a signal that ends the run.
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace keldoran::platform {

void prepare_process() {
  // A standard stream the program was started without must not hand its
  // number to the next file opened, or messages would land in that file.
  // Read-only /dev/null keeps the number taken; writes to it still fail.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      int placeholder = ::open("/dev/null", O_RDONLY);
      if (placeholder >= 0 && placeholder != fd) {
        ::dup2(placeholder, fd);
        ::close(placeholder);
      }
    }
  }
  // Without this a closed standard output would end the run with SIGPIPE and
  // no report; with it the write fails and is reported.
  std::signal(SIGPIPE, SIG_IGN);
  // Likewise a write past the file-size limit (ulimit -f): it fails with
  // EFBIG, is reported like a full disk, and the table is cut back to its
  // whole records instead of ending mid-field.
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace keldoran::platform
