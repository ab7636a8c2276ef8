// Process-wide settings. A write to a closed pipe is a failed write on
// Windows already; what must not happen in a batch run is a dialog box
// waiting for someone to click it (an open on an empty drive, a crash).
#include "platform/win32/native_handle.h"
#include "platform/platform.h"

namespace keldoran::platform {

void prepare_process() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX); }

}  // namespace keldoran::platform
