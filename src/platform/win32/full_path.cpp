// Expanding a file name against the current directory.
#include "platform/win32/native_handle.h"

#include <cstring>

#include "platform/fault_injection.h"

namespace keldoran::platform {
namespace {

// The longest path the system hands back, terminator included.
constexpr DWORD longest_path = 32768;

}  // namespace

std::size_t full_path(const char* name, char* out, std::size_t capacity) {
  if (faults::planned_error(faults::Call::full_path, -1, name) != 0) return 0;
  // GetFullPathNameA needs room for a terminator that `out` may not have, so
  // the path is built on the stack and copied only when it fits.
  char expanded[longest_path];
  DWORD length = GetFullPathNameA(name, longest_path, expanded, nullptr);
  if (length == 0 || length >= longest_path) return 0;
  if (length > capacity) return 0;
  std::memcpy(out, expanded, length);
  return length;
}

}  // namespace keldoran::platform
