// The program's files and the units they are connected to.
#pragma once

#include <cstdint>

namespace keldoran::tabulation {

inline constexpr std::int32_t reach_unit = 8;    // "TRANSF.RIV"
inline constexpr std::int32_t rf_unit = 9;       // "RF.TXT"
inline constexpr std::int32_t to_unit = 10;      // "TO.TXT"
inline constexpr std::int32_t from1_unit = 11;   // "FROM1.TXT"
inline constexpr std::int32_t from2_unit = 12;   // "FROM2.TXT"
inline constexpr std::int32_t from3_unit = 14;   // "FROM3.TXT"
inline constexpr std::int32_t control_unit = 13; // "TRANSF.WEL"

}  // namespace keldoran::tabulation
