// The shortest text as real32_shortest.cpp gave it before its usual values
// took their own path (one wide multiply, the interval's ends found from
// v's product): kept unchanged as the exhaustive checker's second reference,
// so that every pattern's text is shown to be the same as it was, not only
// correct.
#include "real32_shortest_reference.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "numbers/shortest_powers.h"

// The search: a finite value v = c * 2^q has the rounding interval R of the
// decimals that read back as v, (c - 1/2) 2^q to (c + 1/2) 2^q, its ends in
// R when c is even (a correctly rounding reader breaks ties to even), the
// lower end (c - 1/4) 2^q when c is the smallest significand of its binade.
// With k = floor(log10(2^q)) the interval is narrower than 10^(k+1), so it
// holds at most one multiple of 10^(k+1); if it does, that one has the
// fewest digits. Otherwise the fewest digits are those of s 10^k or
// (s + 1) 10^k, s = floor(v / 10^k), whichever lies in R, the nearer to v
// when both do. The four points v, its interval's ends and these candidates
// are compared after scaling by 4 / 10^k, and the scaled values are rounded
// to odd, which keeps each comparison's result exact: a scaled point is an
// integer exactly when the product has no bits below the point. For the
// usual value, normal and not the smallest significand of its binade, k
// and its power come from a table of the exponent fields, and the digits
// found (from c * 2^q / 10^k, between c and 10c) number 7 to 9.
namespace keldoran::exhaustive {
namespace {

using numbers::PowerOfTenFraction;
using numbers::shortest_k_min;
using numbers::shortest_power;
using numbers::shortest_powers;

constexpr int significand_bits = 23;
constexpr std::uint32_t smallest_normal_significand = 1u << significand_bits;
constexpr int lowest_q = -149;  // of a subnormal: c * 2^-149

// floor(q log10(2)) and floor(q log10(2) + log10(3/4)), exact for |q| < 2^16.
constexpr int floor_log10_pow2(int q) { return static_cast<int>((std::int64_t{q} * 661971961083) >> 41); }
int floor_log10_three_quarters_pow2(int q) {
  return static_cast<int>((std::int64_t{q} * 661971961083 - 274743187321) >> 41);
}

// The high 64 bits of a * b.
std::uint64_t multiply_high(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 Product;
  return static_cast<std::uint64_t>((static_cast<Product>(a) * b) >> 64);
#else
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
#endif
}

// g * scaled / 2^95, rounded to odd: its lowest bit is set when any bit
// below it is.
std::uint32_t round_to_odd(std::uint64_t g, std::uint64_t scaled) {
  const std::uint64_t high = multiply_high(g, scaled);
  const std::uint64_t sticky = ((high & 0xFFFFFFFFu) + 0xFFFFFFFFu) >> 32;
  return static_cast<std::uint32_t>((high >> 31) | sticky);
}

// value = digits * 10^exponent; digits may end in zeros.
struct Decimal {
  std::uint32_t digits;
  int exponent;
};

// The shortest decimal in the interval of v = c * 2^q, the nearest to v of
// those: `lower_gap` is 2 for an interval symmetric about v, 1 for the
// smallest significand of a binade (the binade below is twice as dense); k
// is the decimal exponent the search starts from, g the fraction of 10^-k,
// and shift = q + r + 33 puts the scaled points' integer parts at bit 95 of
// the product.
// Inlined into both callers: the usual one then sees lower_gap = 2.
[[gnu::always_inline]] inline Decimal search(std::uint32_t c, std::uint64_t lower_gap, int k, std::uint64_t g,
                                            int shift) {
  const std::uint32_t outside = c & 1;  // 1 for an odd c: the ends do not read back as v
  const std::uint64_t scaled = std::uint64_t{c} << 2;
  const std::uint32_t v = round_to_odd(g, scaled << shift);
  const std::uint32_t lower = round_to_odd(g, (scaled - lower_gap) << shift) + outside;
  const std::uint32_t upper = round_to_odd(g, (scaled + 2) << shift) - outside;
  const std::uint32_t s = v >> 2;
  // Every candidate is weighed and the answer chosen without a branch:
  // which candidates lie inside is as good as random from value to value.
  // The multiples of 10^(k+1) either side of v (s / 10 as a multiply) win
  // when just one of them is inside; below 10, s and s + 1 are single
  // digits already.
  const std::uint32_t below = 10 * static_cast<std::uint32_t>((std::uint64_t{s} * 1717986919u) >> 34);
  const std::uint32_t above = below + 10;
  const bool below_inside = lower <= below << 2;
  const bool above_inside = above << 2 <= upper;
  const bool a_multiple = (s >= 10) & (below_inside != above_inside);
  // Otherwise s or s + 1: the one inside, or when both are, the nearer, and
  // the even one at a tie. v's two bits below the point say where it lies
  // between them: 0 or 1 nearer s, 2 just between (the rounding to odd
  // leaves 2 only for an exact tie), 3 nearer s + 1.
  const std::uint32_t t = s + 1;
  const bool s_inside = lower <= s << 2;
  const bool t_inside = t << 2 <= upper;
  const bool s_nearer = (v & 3) + (s & 1) <= 2;
  // Chosen by arithmetic on the comparisons, where the compiler would
  // otherwise branch.
  const bool just_one = s_inside != t_inside;
  const bool take_s = (just_one & s_inside) | (!just_one & s_nearer);
  const std::uint32_t neighbour = t - static_cast<std::uint32_t>(take_s);
  const std::uint32_t multiple = above - 10 * static_cast<std::uint32_t>(below_inside);
  const std::uint32_t multiple_mask = 0u - static_cast<std::uint32_t>(a_multiple);
  return {(multiple & multiple_mask) | (neighbour & ~multiple_mask), k};
}

// The search's start for each exponent field of a normal value whose
// interval is symmetric (its significand not the smallest of the binade):
// looked up, rather than found from the exponent by two multiplies and a
// look-up of the power on every call.
struct BinadeStart {
  std::uint64_t g;
  int shift;
  int k;
};
constexpr int exponent_fields = 256;
constexpr std::array<BinadeStart, exponent_fields> make_binade_starts() {
  std::array<BinadeStart, exponent_fields> starts{};
  for (int biased = 1; biased < exponent_fields - 1; ++biased) {
    const int q = biased - 150;
    const int k = floor_log10_pow2(q);
    const PowerOfTenFraction& power = shortest_powers[k - shortest_k_min];
    starts[static_cast<std::size_t>(biased)] = {power.g, q + power.r + 33, k};
  }
  return starts;
}
constexpr std::array<BinadeStart, exponent_fields> binade_starts = make_binade_starts();

// The shortest decimal of a finite nonzero magnitude given by its bits, for
// the values binade_starts leaves out: subnormals and the smallest
// significand of each binade.
Decimal shortest_of_edge(std::uint32_t bits) {
  const std::uint32_t fraction = bits & (smallest_normal_significand - 1);
  const int biased = static_cast<int>(bits >> significand_bits);
  const std::uint32_t c = biased == 0 ? fraction : fraction | smallest_normal_significand;
  const int q = biased == 0 ? lowest_q : biased - 150;
  if (q < 0 && q > -24) {  // a power of two from 1 to 2^23: its own digits
    const std::uint32_t whole = c >> -q;
    if (whole << -q == c) return {whole, 0};
  }
  const bool symmetric = c != smallest_normal_significand || q == lowest_q;
  const int k = symmetric ? floor_log10_pow2(q) : floor_log10_three_quarters_pow2(q);
  const PowerOfTenFraction& power = shortest_power(k);
  return search(c, symmetric ? 2 : 1, k, power.g, q + power.r + 33);
}

std::size_t put(char* out, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return length;
}

// The number of decimal digits of value, 1 to 9: from its bit width, a
// guess that is exact or one short, and one comparison.
int digit_count(std::uint32_t value) {
  static constexpr std::uint32_t powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  const int guess = (std::bit_width(value) * 1233) >> 12;  // 1233 / 4096 just above log10(2)
  return guess + (value >= powers[guess] ? 1 : 0);
}

// The eight digits of `value` (below 10^8), leading zeros included, as the
// characters of a word, the first in the lowest byte: the two halves of
// four digits side by side in one word, each split into its two pairs, each
// pair into its two digits, all lanes at once by multiplying by a
// reciprocal (exact for the lanes' ranges) rather than one division per
// digit.
std::uint64_t eight_digit_chars(std::uint32_t value) {
  const std::uint64_t halves = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  const std::uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007Fu;  // each half / 100
  const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;  // each pair / 10
  const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
  std::uint64_t chars = digits + 0x3030303030303030u;
  if constexpr (std::endian::native == std::endian::big) chars = __builtin_bswap64(chars);
  return chars;
}

// The `count` (1 to 9) digits of `value` to digits[0..count).
void digit_chars(std::uint32_t value, int count, char* digits) {
  if (count == 9) {
    digits[0] = static_cast<char>('0' + value / 100000000);
    value %= 100000000;
    ++digits;
    count = 8;
  }
  // The leading zeros of the eight moved out past the last byte.
  std::uint64_t chars = eight_digit_chars(value);
  const unsigned skipped = 8 * static_cast<unsigned>(8 - count);
  if constexpr (std::endian::native == std::endian::big) {
    chars <<= skipped;
  } else {
    chars >>= skipped;
  }
  std::memcpy(digits, &chars, sizeof chars);
}

// `digits` (no trailing zeros, `count` of them) with the first digit's
// decimal exponent `exponent`, from -4 to 15.
std::size_t positional(std::uint32_t digits, int count, int exponent, char* out) {
  char chars[16];
  digit_chars(digits, count, chars);
  const std::size_t n = static_cast<std::size_t>(count);
  if (exponent < 0) {
    const std::size_t zeros = static_cast<std::size_t>(-exponent);  // the one before the point too
    std::memset(out, '0', zeros + 1);
    out[1] = '.';
    std::memcpy(out + zeros + 1, chars, n);
    return zeros + 1 + n;
  }
  const std::size_t whole = static_cast<std::size_t>(exponent) + 1;  // digits before the point
  if (n <= whole) {
    std::memcpy(out, chars, n);
    std::memset(out + n, '0', whole - n);
    return whole;
  }
  std::memcpy(out, chars, whole);
  out[whole] = '.';
  std::memcpy(out + whole + 1, chars + whole, n - whole);
  return n + 1;
}

// The `count` (1 to 8) digits of `value` as the characters of a word, the
// first in the lowest byte, the bytes past the last digit '0'.
std::uint64_t short_digit_chars(std::uint32_t value, int count) {
  const unsigned skipped = 8 * static_cast<unsigned>(8 - count);
  std::uint64_t chars = eight_digit_chars(value);
  if constexpr (std::endian::native == std::endian::big) {
    chars = __builtin_bswap64(chars);  // worked on as little-endian, stored in order below
  }
  // The leading zeros moved out past the last byte, '0's shifted in behind.
  const std::uint64_t zeros = 0x3030303030303030u;
  return (chars >> skipped) | (skipped == 0 ? 0 : zeros << (64 - skipped));
}

// Stores the word's bytes at out, the lowest first.
void store_word(char* out, std::uint64_t chars) {
  if constexpr (std::endian::native == std::endian::big) chars = __builtin_bswap64(chars);
  std::memcpy(out, &chars, sizeof chars);
}

// The positional layout of `digits` (`count` of them, 1 to 8, trailing
// zeros allowed), the first digit's decimal exponent `exponent` from -4 to
// 15: the usual shape of a table's values. Built with whole-word stores and
// no branch on the data but the three layouts, it writes up to 16
// characters, past the text's end too.
std::size_t short_positional(std::uint32_t digits, int count, int exponent, char* out) {
  const std::uint64_t chars = short_digit_chars(digits, count);
  // The significant digits: the trailing zeros of `digits` and the '0's
  // after it left out. Each byte less '0' is the digit's value, and the
  // first digit is never zero.
  const std::uint64_t values = chars - 0x3030303030303030u;
  const int significant = 8 - std::countl_zero(values) / 8;
  if (exponent < 0) {
    const int zeros = -exponent;  // the one before the point too
    store_word(out, 0x3030303030302E30u);  // "0.000000"
    store_word(out + zeros + 1, chars);
    return static_cast<std::size_t>(zeros + 1 + significant);
  }
  const int whole = exponent + 1;  // digits before the point
  if (significant <= whole) {
    store_word(out, chars);
    store_word(out + 8, 0x3030303030303030u);
    return static_cast<std::size_t>(whole);
  }
  // A point after `whole` (1 to 7) digits: the word split there.
  const unsigned split = 8 * static_cast<unsigned>(whole);
  const std::uint64_t head = chars & ((std::uint64_t{1} << split) - 1);
  const std::uint64_t tail = chars >> split;
  store_word(out, head | (std::uint64_t{'.'} << split) | ((tail << split) << 8));
  out[8] = static_cast<char>(chars >> 56);  // the eighth digit, past the shifted word
  return static_cast<std::size_t>(significant + 1);
}

std::size_t scientific(std::uint32_t digits, int count, int exponent, char* out) {
  char chars[16];
  digit_chars(digits, count, chars);
  out[0] = chars[0];
  std::size_t n = 1;
  if (count > 1) {
    out[1] = '.';
    std::memcpy(out + 2, chars + 1, static_cast<std::size_t>(count) - 1);
    n = static_cast<std::size_t>(count) + 1;
  }
  out[n++] = 'e';
  out[n++] = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;  // at most 45
  out[n++] = static_cast<char>('0' + magnitude / 10);
  out[n++] = static_cast<char>('0' + magnitude % 10);
  return n;
}

}  // namespace

std::size_t reference_real32_to_shortest_text(float value, char* out) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
  if (magnitude > 0x7F800000u) return put(out, "nan");
  // The sign written always and kept only for a negative value: signs of
  // neighbouring values are as good as random.
  out[0] = '-';
  std::size_t n = bits >> 31;
  if (magnitude == 0x7F800000u) return n + put(out + n, "inf");
  if (magnitude == 0) return n + put(out + n, "0");
  Decimal decimal;
  int all_digits;  // trailing zeros too
  const std::uint32_t fraction = magnitude & (smallest_normal_significand - 1);
  const std::uint32_t biased = magnitude >> significand_bits;
  if (fraction == 0 || biased == 0) {
    decimal = shortest_of_edge(magnitude);
    all_digits = digit_count(decimal.digits);
  } else {
    const std::uint32_t c = fraction | smallest_normal_significand;
    decimal = search(c, 2, binade_starts[biased].k, binade_starts[biased].g, binade_starts[biased].shift);
    // From c * 2^q / 10^k, which is c to 10c: 7 to 9 digits, trailing
    // zeros too (an integer's interval holds no other integer, so the
    // search finds its own digits, zeros after them as k asks).
    all_digits = 7 + (decimal.digits >= 10000000u ? 1 : 0) + (decimal.digits >= 100000000u ? 1 : 0);
  }
  const int first_exponent = decimal.exponent + all_digits - 1;  // of the first digit
  const bool plain = first_exponent > -5 && first_exponent < 16;
  if (plain && all_digits <= 8) return n + short_positional(decimal.digits, all_digits, first_exponent, out + n);
  while (decimal.digits % 10 == 0) {
    decimal.digits /= 10;
    ++decimal.exponent;
  }
  const int count = digit_count(decimal.digits);
  return n + (plain ? positional(decimal.digits, count, first_exponent, out + n)
                    : scientific(decimal.digits, count, first_exponent, out + n));
}

}  // namespace keldoran::exhaustive
