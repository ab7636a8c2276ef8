// Full path of a file name: the current directory as getcwd() reports it, a
// slash, then the name. Links in the name are not resolved.
#include "platform/platform.h"

#include <climits>
#include <cstring>
#include <unistd.h>

#include "platform/fault_injection.h"

namespace keldoran::platform {

std::size_t full_path(const char* name, char* out, std::size_t capacity) {
  if (faults::planned_error(faults::Call::full_path, -1, name) != 0) return 0;
  const std::size_t name_length = std::strlen(name);
  if (name[0] == '/') {
    if (name_length > capacity) return 0;
    std::memcpy(out, name, name_length);
    return name_length;
  }
  char directory[PATH_MAX];
  if (::getcwd(directory, sizeof directory) == nullptr) return 0;
  std::size_t directory_length = std::strlen(directory);
  // The root directory already ends in its slash.
  const bool needs_slash = directory_length == 0 || directory[directory_length - 1] != '/';
  const std::size_t total = directory_length + (needs_slash ? 1 : 0) + name_length;
  if (total > capacity) return 0;
  std::memcpy(out, directory, directory_length);
  if (needs_slash) out[directory_length++] = '/';
  std::memcpy(out + directory_length, name, name_length);
  return total;
}

}  // namespace keldoran::platform
