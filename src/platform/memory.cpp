// Memory for the run's own blocks, from the C library on either system. In
// the test build the fault plan may refuse a request, as an exhausted heap
// would.
#include "platform/platform.h"

#include <cstdlib>

#include "platform/fault_injection.h"

namespace keldoran::platform {

void* resize_memory(void* block, std::size_t size) {
  if (faults::planned_error(faults::Call::allocate, -1, "memory") != 0) return nullptr;
  return std::realloc(block, size);
}

void free_memory(void* block) { std::free(block); }

}  // namespace keldoran::platform
