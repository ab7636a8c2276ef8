// The exhaustive checker's copy of the shortest text as it was before its
// usual values took their own path: the same contract as
// real32_to_shortest_text, the same text for every bit pattern.
#pragma once

#include <cstddef>

namespace keldoran::exhaustive {

std::size_t reference_real32_to_shortest_text(float value, char* out);

}  // namespace keldoran::exhaustive
