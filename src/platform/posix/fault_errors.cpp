// The errno values the test build's fault plan fails calls with.
#if defined(KELDORAN_FAULT_INJECTION)
#include "platform/fault_injection.h"

#include <cerrno>

namespace keldoran::platform::faults {

std::uint32_t native_error(Error error) {
  switch (error) {
    case Error::no_space: return ENOSPC;
    case Error::io_error: return EIO;
    case Error::too_large: return EFBIG;
    case Error::access_denied: return EACCES;
    case Error::interrupted: return EINTR;
    case Error::too_many_files: return EMFILE;
    case Error::no_device: return ENXIO;
    case Error::bad_name: return ENAMETOOLONG;
    case Error::no_memory: return ENOMEM;
  }
  return EIO;
}

}  // namespace keldoran::platform::faults
#endif
