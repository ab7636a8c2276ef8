// The traceback block that follows a severe report.
#pragma once

#include <cstddef>

#include "platform/platform.h"

namespace keldoran::runtime {

inline constexpr int max_traceback_rows = 20;

// Appends the block for `frames` to out[length..capacity) and returns the new
// length; stops early, never overruns, when the buffer is full.
std::size_t append_traceback(char* out, std::size_t length, std::size_t capacity,
                             const platform::StackFrame* frames, int frame_count);

}  // namespace keldoran::runtime
