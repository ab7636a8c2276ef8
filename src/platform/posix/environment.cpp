// Environment variables.
#include "platform/platform.h"

#include <cstdlib>

namespace keldoran::platform {

const char* environment_value(const char* name) { return std::getenv(name); }

}  // namespace keldoran::platform
