// The reaches the cells name, against what the tables hold: reaches beyond
// them, reaches 21 to 50 (a message, and summed all the same), and reaches
// below the largest that no cell is in.
#pragma once

#include <vector>

#include "check/check_context.h"

namespace keldoran::check {

// `reach_places`: where the reach number of each cell read stands.
void find_reaches_out_of_range(CheckContext& check, const std::vector<Place>& reach_places);
void find_unnamed_reaches(CheckContext& check, const std::vector<Place>& reach_places);

}  // namespace keldoran::check
