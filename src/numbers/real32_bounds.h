// Limits of the final rounding of a decimal value to single precision, all
// exact in double. Every conversion to single, the general one and the fast
// forms alike, decides its result's range by these same bounds.
#pragma once

namespace keldoran::numbers {

// Midway between the largest float and 2^128: this and above is out of range.
inline constexpr double real32_overflow_bound = 0x1p128 - 0x1p103;
// Midway between the largest subnormal and the smallest normal float: from
// here up the value rounds to a normal float.
inline constexpr double real32_normal_bound = 0x1p-126 - 0x1p-151;
// Half the subnormal spacing: this and below rounds to zero.
inline constexpr double real32_zero_bound = 0x1p-150;
// One over the subnormal spacing.
inline constexpr double real32_subnormal_units = 0x1p149;

}  // namespace keldoran::numbers
