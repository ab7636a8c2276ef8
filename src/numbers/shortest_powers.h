// Powers of ten for the shortest-digits search (real32_shortest.cpp): for
// each decimal exponent k of a result, 10^-k as a 63-bit fraction g and a
// binary exponent r:
//   r = floor(log2(10^-k)),   g = floor(10^-k * 2^(62 - r)) + 1,
// so that 2^62 < g <= 2^63 and g * 2^(r - 62) lies just above 10^-k. The +1
// makes every product with g an upper bound, which the search's rounding to
// odd relies on. A unit test checks every entry against exact integer
// arithmetic.
#pragma once

#include <cstdint>

namespace keldoran::numbers {

struct PowerOfTenFraction {
  std::uint64_t g;
  int r;
};

// k from shortest_k_min to shortest_k_max: every decimal exponent that a
// finite nonzero single-precision value's search starts from.
inline constexpr int shortest_k_min = -45;
inline constexpr int shortest_k_max = 31;

inline constexpr PowerOfTenFraction shortest_powers[shortest_k_max - shortest_k_min + 1] = {
    {0x59AEDFC10D7279C6u, 149},  // 10^45
    {0x47BF19673DF52E38u, 146},  // 10^44
    {0x72CB5BD86321E38Du, 142},  // 10^43
    {0x5BD5E313828182D7u, 139},  // 10^42
    {0x4977E8DC68679BE0u, 136},  // 10^41
    {0x758CA7C70D7292FFu, 132},  // 10^40
    {0x5E0A1FD271287599u, 129},  // 10^39
    {0x4B3B4CA85A86C47Bu, 126},  // 10^38
    {0x785EE10D5DA46D91u, 122},  // 10^37
    {0x604BE73DE4838ADAu, 119},  // 10^36
    {0x4D0985CB1D3608AFu, 116},  // 10^35
    {0x7B426FAB61F00DE4u, 112},  // 10^34
    {0x629B8C891B267183u, 109},  // 10^33
    {0x4EE2D6D415B85ACFu, 106},  // 10^32
    {0x7E37BE2022C0914Cu, 102},  // 10^31
    {0x64F964E68233A770u, 99},  // 10^30
    {0x50C783EB9B5C85F3u, 96},  // 10^29
    {0x409F9CBC7C4A04C3u, 93},  // 10^28
    {0x6765C793FA10079Eu, 89},  // 10^27
    {0x52B7D2DCC80CD2E5u, 86},  // 10^26
    {0x422CA8B0A00A4251u, 83},  // 10^25
    {0x69E10DE76676D081u, 79},  // 10^24
    {0x54B40B1F852BDA01u, 76},  // 10^23
    {0x43C33C1937564801u, 73},  // 10^22
    {0x6C6B935B8BBD4001u, 69},  // 10^21
    {0x56BC75E2D6310001u, 66},  // 10^20
    {0x4563918244F40001u, 63},  // 10^19
    {0x6F05B59D3B200001u, 59},  // 10^18
    {0x58D15E1762800001u, 56},  // 10^17
    {0x470DE4DF82000001u, 53},  // 10^16
    {0x71AFD498D0000001u, 49},  // 10^15
    {0x5AF3107A40000001u, 46},  // 10^14
    {0x48C2739500000001u, 43},  // 10^13
    {0x746A528800000001u, 39},  // 10^12
    {0x5D21DBA000000001u, 36},  // 10^11
    {0x4A817C8000000001u, 33},  // 10^10
    {0x7735940000000001u, 29},  // 10^9
    {0x5F5E100000000001u, 26},  // 10^8
    {0x4C4B400000000001u, 23},  // 10^7
    {0x7A12000000000001u, 19},  // 10^6
    {0x61A8000000000001u, 16},  // 10^5
    {0x4E20000000000001u, 13},  // 10^4
    {0x7D00000000000001u, 9},  // 10^3
    {0x6400000000000001u, 6},  // 10^2
    {0x5000000000000001u, 3},  // 10^1
    {0x4000000000000001u, 0},  // 10^0
    {0x6666666666666667u, -4},  // 10^-1
    {0x51EB851EB851EB86u, -7},  // 10^-2
    {0x4189374BC6A7EF9Eu, -10},  // 10^-3
    {0x68DB8BAC710CB296u, -14},  // 10^-4
    {0x53E2D6238DA3C212u, -17},  // 10^-5
    {0x431BDE82D7B634DBu, -20},  // 10^-6
    {0x6B5FCA6AF2BD215Fu, -24},  // 10^-7
    {0x55E63B88C230E77Fu, -27},  // 10^-8
    {0x44B82FA09B5A52CCu, -30},  // 10^-9
    {0x6DF37F675EF6EAE0u, -34},  // 10^-10
    {0x57F5FF85E5925580u, -37},  // 10^-11
    {0x465E6604B7A84466u, -40},  // 10^-12
    {0x709709A125DA070Au, -44},  // 10^-13
    {0x5A126E1A84AE6C08u, -47},  // 10^-14
    {0x480EBE7B9D58566Du, -50},  // 10^-15
    {0x734ACA5F6226F0AEu, -54},  // 10^-16
    {0x5C3BD5191B525A25u, -57},  // 10^-17
    {0x49C97747490EAE84u, -60},  // 10^-18
    {0x760F253EDB4AB0D3u, -64},  // 10^-19
    {0x5E72843249088D76u, -67},  // 10^-20
    {0x4B8ED0283A6D3DF8u, -70},  // 10^-21
    {0x78E480405D7B9659u, -74},  // 10^-22
    {0x60B6CD004AC94514u, -77},  // 10^-23
    {0x4D5F0A66A23A9DAAu, -80},  // 10^-24
    {0x7BCB43D769F762A9u, -84},  // 10^-25
    {0x63090312BB2C4EEEu, -87},  // 10^-26
    {0x4F3A68DBC8F03F25u, -90},  // 10^-27
    {0x7EC3DAF941806507u, -94},  // 10^-28
    {0x65697BFA9ACD1DA0u, -97},  // 10^-29
    {0x51212FFBAF0A7E19u, -100},  // 10^-30
    {0x40E7599625A1FE7Bu, -103},  // 10^-31
};

inline const PowerOfTenFraction& shortest_power(int k) { return shortest_powers[k - shortest_k_min]; }

}  // namespace keldoran::numbers
