// The process's standard streams.
#include "platform/platform.h"

#include <unistd.h>

namespace keldoran::platform {

File standard_output() { return File{STDOUT_FILENO, true}; }
File standard_error() { return File{STDERR_FILENO, true}; }

const char* text_line_end() { return "\n"; }

}  // namespace keldoran::platform
