// The system error codes the test build's fault plan fails calls with.
#if defined(KELDORAN_FAULT_INJECTION)
#include "platform/win32/native_handle.h"

#include "platform/fault_injection.h"

namespace keldoran::platform::faults {

// Gives a planned fault the Win32 code a real failure would carry, so that classify_open_error can
// sort it: no_device becomes ERROR_INVALID_DRIVE, which it reads as no_such_device.
std::uint32_t native_error(Error error) {
  switch (error) {
    case Error::no_space: return ERROR_DISK_FULL;
    case Error::io_error: return ERROR_IO_DEVICE;
    case Error::too_large: return ERROR_FILE_TOO_LARGE;
    case Error::access_denied: return ERROR_ACCESS_DENIED;
    case Error::interrupted: return ERROR_OPERATION_ABORTED;
    case Error::too_many_files: return ERROR_TOO_MANY_OPEN_FILES;
    case Error::no_device: return ERROR_INVALID_DRIVE;
    case Error::bad_name: return ERROR_INVALID_NAME;
    case Error::no_memory: return ERROR_NOT_ENOUGH_MEMORY;
  }
  // Reached only by a value that matches no case above.
  return ERROR_IO_DEVICE;
}

}  // namespace keldoran::platform::faults
#endif
