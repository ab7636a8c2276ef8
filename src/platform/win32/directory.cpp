// Names in the current directory. Windows finds a file whatever the letter
// case of its name, so no name exists only in another case.
#include "platform/platform.h"

namespace keldoran::platform {

std::size_t name_in_other_case(const char*, char*, std::size_t) { return 0; }

}  // namespace keldoran::platform
