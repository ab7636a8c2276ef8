// Looking up a name in the current directory with letter case ignored.
#include "platform/platform.h"

#include <cstring>
#include <dirent.h>
#include <strings.h>

namespace keldoran::platform {

std::size_t name_in_other_case(const char* name, char* out, std::size_t capacity) {
  DIR* directory = ::opendir(".");
  if (directory == nullptr) return 0;
  std::size_t length = 0;
  while (const dirent* entry = ::readdir(directory)) {
    if (::strcasecmp(entry->d_name, name) != 0 || std::strcmp(entry->d_name, name) == 0) continue;
    const std::size_t found = std::strlen(entry->d_name);
    if (found > capacity) continue;
    std::memcpy(out, entry->d_name, found);
    length = found;
    break;
  }
  ::closedir(directory);
  return length;
}

}  // namespace keldoran::platform
