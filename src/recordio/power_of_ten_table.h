// Powers of ten as doubles, for scaling decimal values.
//
// Entry n of power_of_ten_table (n = -47..47, stored at index n + 47) is the
// double nearest to 10^n, ties to even. 10^0 .. 10^22 are exact because
// 5^22 < 2^53. The literals are hexadecimal so that no decimal-to-binary
// conversion of the compiler sits between the source and the bits; a unit
// test checks every entry against exact integer arithmetic.
#pragma once

namespace keldoran::recordio {

inline constexpr int power_of_ten_min = -47;
inline constexpr int power_of_ten_max = 47;

extern const double power_of_ten_table[power_of_ten_max - power_of_ten_min + 1];

// The double nearest to 10^n, for power_of_ten_min <= n <= power_of_ten_max.
inline double power_of_ten(int n) { return power_of_ten_table[n - power_of_ten_min]; }

// The doubles nearest to 10^-66 and 10^-85: the second factor when a scale
// below 10^-46 is built from two table entries.
inline constexpr double power_of_ten_minus_66 = 0x1.af5bf109550f2p-220;
inline constexpr double power_of_ten_minus_85 = 0x1.8ddbcc7f40ba6p-283;

}  // namespace keldoran::recordio
