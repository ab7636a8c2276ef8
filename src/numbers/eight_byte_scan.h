// Eight characters at a time in a 64-bit word: where a digit run ends and
// what its digits are worth, without a branch per character.
//
// The first character is always in the word's low byte, so "first" is the
// lowest flagged byte, found with a count of trailing zero bits.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace keldoran::numbers::eight_byte_scan {

// Eight characters from p; the caller knows they may be read.
inline std::uint64_t load_eight(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

inline constexpr std::uint64_t every_byte(std::uint8_t b) { return 0x0101010101010101u * b; }

// The index (0..7) of the lowest flagged byte of a flag word, 8 for none.
inline int first_flagged(std::uint64_t flags) { return std::countr_zero(flags) / 8; }

// The high bit of every byte that is not '0'..'9'. Bytes up to the first
// non-digit produce neither carry nor borrow, so the lowest flagged byte is
// exactly the first non-digit; bytes after it may be flagged wrongly.
inline std::uint64_t non_digit_bytes(std::uint64_t word) {
  // b + 0x46 reaches 0x80 from ':' (0x3A) on; b - 0x30 wraps below '0' and
  // keeps the high bit for bytes of 0xBA and more, which the sum wraps.
  return ((word + every_byte(0x46)) | (word - every_byte(0x30))) & every_byte(0x80);
}

// Eight digit values (0..9), the most significant in the low byte, to their
// integer: neighbouring bytes joined into two-digit lanes, then four-digit
// lanes, then the two halves.
inline std::uint32_t combine_eight_digits(std::uint64_t digits) {
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFu;
  digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFu;
  return static_cast<std::uint32_t>((digits & 0xFFFFFFFFu) * 10000 + (digits >> 32));
}

// The first `count` (1..8) characters of a word, all digits, to their value.
inline std::uint32_t leading_digits_value(std::uint64_t word, int count) {
  // The digits moved up to the high bytes; the bytes shifted in are leading
  // zeros.
  return combine_eight_digits((word - every_byte('0')) << (8 * (8 - count)));
}

}  // namespace keldoran::numbers::eight_byte_scan
