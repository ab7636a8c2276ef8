// Environment variables, as the C run-time library took them at start.
#include <cstdlib>

#include "platform/platform.h"

namespace keldoran::platform {

// The run-time's copy of the environment lives for the whole run, so the
// pointer stays valid; names are matched without regard to letter case.
const char* environment_value(const char* name) { return std::getenv(name); }

}  // namespace keldoran::platform
