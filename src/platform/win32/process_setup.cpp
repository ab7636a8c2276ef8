// Process-wide settings: Windows reports a write to a closed pipe as a failed
// write already, so there is nothing to change.
#include "platform/platform.h"

namespace keldoran::platform {

void prepare_process() {}

}  // namespace keldoran::platform
