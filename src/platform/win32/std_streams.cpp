// The process's standard output and standard error, marked so that they are
// never closed.
#include "platform/win32/native_handle.h"

namespace keldoran::platform {

// A process started without a console or a redirection gets a null handle
// here; writes to it then fail like any other failed write.
File standard_output() { return win32::to_file(GetStdHandle(STD_OUTPUT_HANDLE), true); }

File standard_error() { return win32::to_file(GetStdHandle(STD_ERROR_HANDLE), true); }

const char* text_line_end() { return "\r\n"; }

}  // namespace keldoran::platform
