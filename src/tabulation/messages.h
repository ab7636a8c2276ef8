// The program's console messages.
#pragma once

#include <string_view>

namespace keldoran::tabulation::messages {

// The upper limit must stay the last word: cell_count_message cuts the text after its last space
// and appends the given cell capacity, so 5000 gives "... BETWEEN 1 - 5000".
inline constexpr std::string_view cell_count_out_of_range = "ERROR - NUMBER OF RIVER CELLS NOT BETWEEN 1 - 800";
inline constexpr std::string_view reach_out_of_range = "ERROR, REACH GREATER THAN 20 OR LESS THAN 1";
inline constexpr std::string_view cells_cut_short = "ERROR - END OF FILE BEFORE ALL RIVER CELLS READ";
inline constexpr std::string_view periods_not_matching = "ERROR - STRESS PERIODS NOT MATCHING WITH RF INPUT";
inline constexpr std::string_view completed = "KELDORAN PROGRAM SUCCESSFULLY COMPLETED";

}  // namespace keldoran::tabulation::messages
