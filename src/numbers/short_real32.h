// The usual number of model output, "0.1234568E+02", read straight to its
// single-precision value.
//
// A file of RF values is more than a million of these, so the reader tries
// this before its general scan. It takes a token, ended by a blank, a tab or
// the end of the span, only when the general way would give the same value
// by the same steps:
//
//   [sign] digits [. digits] [letter [sign] digits]
//
// with a digit in the mantissa, exponent letter E or e and 1 to 4 exponent
// digits, fewer than 8 digits in each digit run, and at most 9 significant
// digits. Let W be the mantissa's digits read as one integer (the point
// left out), F the number of digits after the point, e the exponent, and
// P(x) the power_of_ten table's entry for 10^x. The token is taken when W is
// below one billion (a single digit group, exact in a double), P(e - F) is
// one table entry without a second factor, and the result is in the normal
// range. The value is then W x P(e - F) rounded once to single, the very
// operations text_to_real32 does for such a token; a zero mantissa gives a
// zero of the mantissa's sign, as there. Anything else comes back as not
// taken and goes the general way.
//
// Three readings, the most common first: the fifteen-column form
// "d.dddddddE+dd" checked as two words; "d.ddd...E+dd" with another number
// of fraction digits; any other spelling. Digit runs are read eight
// characters at a time where eight may be read: the first non-digit is found
// from a mask, and the digits before it are combined by three
// multiplications instead of one step per digit.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <limits>
#include <cstdint>
#include <cstring>

#include "numbers/char_classes.h"
#include "numbers/eight_byte_scan.h"
#include "numbers/power_of_ten_table.h"
#include "numbers/real32_bounds.h"
#include "numbers/real_text_scan.h"

namespace keldoran::numbers {

struct ShortReal32 {
  const char* end = nullptr;  // past the token; nullptr: not taken
  float value = 0.0f;
};

namespace short_real_detail {

using namespace eight_byte_scan;

struct DigitRun {
  int count = 0;             // 0..8; 8 may be followed by more digits
  std::uint32_t value = 0;   // the digits as an integer
};

// Up to eight digits from p.
inline DigitRun digit_run(const char* p, const char* end) {
  DigitRun run;
  if (end - p >= 8) {
    const std::uint64_t word = load_eight(p);
    run.count = first_flagged(non_digit_bytes(word));
    if (run.count > 0) run.value = leading_digits_value(word, run.count);
    return run;
  }
  for (; run.count < 8 && p + run.count != end && is_digit(p[run.count]); ++run.count) {
    run.value = run.value * 10 + static_cast<unsigned>(p[run.count] - '0');
  }
  return run;
}

// P(x) at index x + 128 for -46 <= x <= 47, NaN at every other index: an
// exponent beyond the table's reach then gives a NaN, which fails the range
// check every value passes anyway, so it needs no test of its own.
inline constexpr std::array<double, 256> guarded_scale = [] {
  std::array<double, 256> scale{};
  for (int x = -128; x < 128; ++x) {
    scale[static_cast<std::size_t>(x + 128)] = x >= -46 && x <= power_of_ten_max
                                                   ? power_of_ten(x)
                                                   : std::numeric_limits<double>::quiet_NaN();
  }
  return scale;
}();

// W x 10^x rounded to single when that is a normal float and 10^x is one
// table entry, -128 < x < 128; otherwise not taken, except a zero W, which
// is a zero of the mantissa's sign. W < 10^9, so it is exact in a double.
inline ShortReal32 scaled_real32(std::uint32_t w, int x, bool negative, const char* end) {
  const double m = static_cast<double>(static_cast<std::int32_t>(w)) * guarded_scale[static_cast<std::size_t>(x + 128)];
  if (!(m >= real32_normal_bound && m < real32_overflow_bound)) [[unlikely]] {
    if (w == 0) return {end, negative ? -0.0f : 0.0f};
    return {};
  }
  // The sign set as a bit: a branch on it would be mispredicted for every
  // other value of a file of mixed signs.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(m)) | std::uint32_t{negative} << 31;
  return {end, std::bit_cast<float>(bits)};
}

// An exponent's magnitude with its sign character, '+' or '-', applied
// without a branch: '+' (0x2B) and '-' (0x2D) lie either side of 0x2C, so
// 0x2C less the character is the sign itself.
inline int signed_magnitude(unsigned magnitude, unsigned sign) {
  return static_cast<int>(magnitude) * (0x2C - static_cast<int>(sign));
}

// A token may end here: at a blank, a tab or the end of the span.
inline bool ends_token(const char* p, const char* end) {
  return p == end || *p == ' ' || *p == '\t';
}

// Zero when every byte of x passes its test: where `add` holds 0x76 the
// byte must be at most 9 (a digit once '0' is taken off), where it holds
// 0x7F it must be 0 (the expected character once it is taken off). A byte
// that passes sets no high bit and carries nothing into the next; a byte
// that fails has its high bit set in x or in the sum, whatever a carry from
// below adds. So the lowest failing byte is always flagged exactly; above
// it, a carry may add or hide flags.
inline std::uint64_t failed_bytes(std::uint64_t x, std::uint64_t add) { return (x | (x + add)) & every_byte(0x80); }

// "d.dddddddE+dd": one digit, the point, seven fraction digits, 'E', a sign
// and two digits, thirteen characters, as a field of fifteen columns with
// seven digits writes every value. Checked and read as two words: every
// character is exclusive-or'ed with what it should be ('0' for a digit),
// which leaves digits as their values and the fixed characters as zero.
// Sixteen characters from q may be read.
inline ShortReal32 take_fifteen_column_form(const char* q, const char* end, bool negative) {
  const std::uint64_t first = load_eight(q) ^ 0x3030303030302E30u;       // d . d d d d d d
  const std::uint64_t second = load_eight(q + 8) ^ 0x0000203030004530u;  // d E s d d ' '
  // The sign is checked on its own; a blank after the token with the rest.
  // One word of flags for both: the second word's move down one bit, clear
  // of the first word's, which are all bit 7 of a byte.
  const std::uint64_t failed = failed_bytes(first, 0x7676767676767F76u) |
                               (failed_bytes(second, 0x00007F7676007F76u) & 0x0000808080008080u) >> 1;
  const char* const token_end = q + 13;
  if (failed != 0) [[unlikely]] {
    // After the token may also come a tab or the record's end.
    constexpr std::uint64_t only_after_failed = 0x0000800000000000u >> 1;
    if (failed != only_after_failed || !(token_end == end || *token_end == '\t')) return {};
  }
  if (token_end > end) return {};
  const unsigned sign = static_cast<unsigned>(second >> 16) & 0xFF;
  if (!((sign == '+') | (sign == '-'))) return {};
  // The eight mantissa digits in one word: the point's byte is zero, so
  // shifting the first word down one byte lines up the fraction digits.
  const std::uint32_t w = combine_eight_digits((first & 0xFF) | (first >> 8) | (second << 56));
  const unsigned magnitude = (static_cast<unsigned>(second >> 24) & 0xFF) * 10 + (static_cast<unsigned>(second >> 32) & 0xFF);
  const int e = signed_magnitude(magnitude, sign);
  return scaled_real32(w, e - 7, negative, token_end);
}

// "d.ddddddd" with one to seven fraction digits, 'E' or 'e', a sign and two
// exponent digits: what formatted output of a fixed width writes. Sixteen
// characters from q may be read; all the token's characters lie before end.
inline ShortReal32 take_exponent_form(const char* q, const char* end, bool negative) {
  const std::uint64_t head = load_eight(q);
  const unsigned first = static_cast<unsigned>(head & 0xFF) - unsigned{'0'};
  if (first > 9 || ((head >> 8) & 0xFF) != '.') return {};
  // The fraction's characters q[2..9]: its digits end at the first
  // non-digit, which must come within them.
  const std::uint64_t fraction_chars = (head >> 16) | (load_eight(q + 8) << 48);
  const int count = first_flagged(non_digit_bytes(fraction_chars));
  if (count == 0 || count == 8) return {};
  const std::uint32_t fraction = leading_digits_value(fraction_chars, count);

  // Letter, sign, two digits; at most q[13..16), inside the sixteen.
  const char* const exponent = q + 2 + count;
  std::uint32_t word;
  std::memcpy(&word, exponent, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  const unsigned letter = (word & 0xFF) | 0x20u;
  const unsigned sign = (word >> 8) & 0xFF;
  const unsigned tens = ((word >> 16) & 0xFF) - unsigned{'0'};
  const unsigned units = (word >> 24) - unsigned{'0'};
  if (letter != 'e' || (sign != '+' && sign != '-') || tens > 9 || units > 9) return {};
  const char* const token_end = exponent + 4;
  if (token_end > end) return {};
  // The character after the token is within the sixteen. Signs and ends of
  // records vary from one value to the next, so they are not branched on.
  const char after = *token_end;
  if (!((token_end == end) | (after == ' ') | (after == '\t'))) return {};

  const int e = signed_magnitude(tens * 10 + units, sign);
  return scaled_real32(first * static_cast<std::uint32_t>(integer_power_of_ten(count)) + fraction, e - count, negative, token_end);
}

// Any other spelling of the form above; digit runs of eight or more, other
// exponent letters and exponents of five or more digits are not taken.
inline ShortReal32 take_general_form(const char* p, const char* end, bool negative) {
  const DigitRun integer = digit_run(p, end);
  if (integer.count == 8) return {};
  p += integer.count;
  DigitRun fraction;
  if (p != end && *p == '.') {
    ++p;
    fraction = digit_run(p, end);
    if (fraction.count == 8) return {};
    p += fraction.count;
  }
  if (integer.count + fraction.count == 0) return {};
  // Fewer than 15 digits: W is exact in 64 bits.
  const std::uint64_t w = std::uint64_t{integer.value} * integer_power_of_ten(fraction.count) + fraction.value;
  if (w >= 1'000'000'000) return {};

  int exponent = 0;
  if (p != end && (static_cast<unsigned char>(*p) | 0x20u) == 'e') {
    ++p;
    const bool exponent_negative = p != end && *p == '-';
    if (p != end && (exponent_negative || *p == '+')) ++p;
    const char* const first = p;
    for (; p != end && is_digit(*p); ++p) {
      if (p - first == 4) return {};
      exponent = exponent * 10 + (*p - '0');
    }
    if (p == first) return {};
    if (exponent_negative) exponent = -exponent;
  }
  if (!ends_token(p, end)) return {};
  if (exponent < -100 || exponent > 100) {
    if (w != 0) return {};
    exponent = 0;  // a zero mantissa is zero whatever its exponent
  }
  return scaled_real32(static_cast<std::uint32_t>(w), exponent - fraction.count, negative, p);
}

}  // namespace short_real_detail

// The token at p, up to a blank, tab or end; take_short_real32_at needs p
// before end, take_short_real32 does not. The characters from
// end up to `readable` (end itself at the least) may be looked at, never
// taken: a record's line end and what follows it in the buffer.
inline ShortReal32 take_short_real32_at(const char* p, const char* end, const char* readable) {
  using namespace short_real_detail;
  // Model output signs only negative values; a '+' goes the longer way.
  const bool negative = *p == '-';
  const char* q = p + negative;
  if (readable - q >= 16) {
    const ShortReal32 taken = take_fifteen_column_form(q, end, negative);
    if (taken.end != nullptr) [[likely]] return taken;
  }
  q = p + (negative || *p == '+');
  if (readable - q >= 16) {
    const ShortReal32 taken = take_exponent_form(q, end, negative);
    if (taken.end != nullptr) return taken;
  }
  return take_general_form(q, end, negative);
}

inline ShortReal32 take_short_real32(const char* p, const char* end, const char* readable) {
  if (p == end) return {};
  return take_short_real32_at(p, end, readable);
}

}  // namespace keldoran::numbers
