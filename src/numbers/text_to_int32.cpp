// Integer values: optional blanks, an optional sign, then digits and blanks;
// every blank is skipped.
//
// The value is accumulated exactly in 64 bits and held just above the 32-bit
// range once it passes it, so any number of digits (leading zeros included)
// costs fixed work per character and never wraps.
#include <cstdint>

#include "numbers/char_classes.h"
#include "numbers/conversions.h"

namespace keldoran::numbers {
namespace {

// One more than the largest magnitude a 32-bit integer can take (2^31, for
// -2147483648): anything beyond is out of range whatever follows.
constexpr std::int64_t magnitude_cap = std::int64_t{1} << 31;

}  // namespace

ParseResult<std::int32_t> text_to_int32(const char* text, std::size_t length) {
  const char* p = text;
  const char* const end = text + length;
  while (p != end && *p == ' ') ++p;

  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
    while (p != end && *p == ' ') ++p;
  }

  std::int64_t magnitude = 0;
  for (; p != end; ++p) {
    if (*p == ' ') continue;
    if (!is_digit(*p)) return {ParseStatus::bad_character, 0};  // tab, sign, '.', letter, ...
    magnitude = magnitude * 10 + (static_cast<unsigned char>(*p) - unsigned{'0'});
    if (magnitude > magnitude_cap) magnitude = magnitude_cap + 1;
  }

  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return {ParseStatus::out_of_range, 0};
  return {ParseStatus::parsed, static_cast<std::int32_t>(value)};
}

}  // namespace keldoran::numbers
