// Blocks for the whole run. Large pages on Windows need a privilege that a
// modeller's account does not hold, so the caller's own storage serves.
#include "platform/platform.h"

namespace keldoran::platform {

void* claim_run_block(std::size_t) { return nullptr; }

}  // namespace keldoran::platform
