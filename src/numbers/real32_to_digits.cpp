// The n most significant decimal digits of a single-precision value.
//
// A finite nonzero magnitude x = m x 2^e (m < 2^24) is written as
// 0.d1..dn x 10^R with 10^(R-1) <= x < 10^R; the digits are q, the integer
// nearest to y = x x 10^(n-R) (ties to even); a q that reaches 10^n becomes
// 10^(n-1) with R one higher. Everything depends on the exact binary value
// only.
//
// Fast path (n <= 11, every magnitude, normal or subnormal): y is formed in
// double precision and q read from it, unless y lies too close to a half
// integer to tell which way it rounds; that one question is then settled
// exactly with wide integers. Other n take the exact digit-by-digit path.
#include <bit>
#include <cstdint>
#include <cstring>

#include "numbers/conversions.h"
#include "numbers/power_of_ten_table.h"
#include "numbers/wide_unsigned.h"

namespace keldoran::numbers {
namespace {

struct Magnitude {
  std::uint32_t m;  // 1 <= m < 2^24
  int e;            // -149 <= e <= 104
};

// floor(log10(2^k)) for |k| <= 1650: 78913 / 2^18 is log10(2) to 6 digits,
// close enough that the product never crosses an integer in that range.
int floor_log10_pow2(int k) { return (k * 78913) >> 18; }

// R never estimated too high: with 2^k <= x < 2^(k+1) and r = floor(log10(2^k)),
// 10^r <= x, so R >= r + 1; and x < 2^(k+1) <= 10^(r+1) x 2, so R <= r + 2.
int estimate_decimal_exponent(Magnitude v) {
  const int k = v.e + static_cast<int>(std::bit_width(v.m)) - 1;
  return floor_log10_pow2(k) + 1;
}

// ---- fast path --------------------------------------------------------------
//
// Error bound. y' = fl(x * P(k)) where P(k) is the double nearest 10^k, or,
// for k > 47, fl(fl(x * P(47)) * P(k - 47)) with k - 47 <= 8 and so exact.
// Each of P(k) and the (at most two) roundings contributes a relative error of
// at most u = 2^-53, so |y' - y| <= y ((1 + u)^3 - 1) < 3.0000001 u y. The
// scaled value satisfies y < 10^n (R is exact, decimal_exponent below), so
// |y' - y| < 10^(n+1) x 2^-51 = fast_error_bound[n] with room to spare. For
// 0 <= k <= 12 there is no error at all: 10^k is exact and m x 5^k < 2^52.
//
// Decision. Rounding to nearest changes its answer only at half integers. If
// y' is farther than the bound from floor(y') + 1/2 (the only half integer
// within 1/2 of y'), y lies strictly on the same side of it and rounds the
// same way, and cannot be a tie. For n <= 11 the bound is below 5e-4. At
// n = 4, over all floats, the only values that come within it are exact ties
// such as 12345 (about 51,000 of them); for a few hundred of those y' lands
// just off the half (100050000 gives 1000.5000000000001), so the exact check
// is what keeps their even digit.
constexpr int fast_path_max_digits = leading_digits_max;

constexpr double fast_error_bound_for(int n) { return power_of_ten(n + 1) * 0x1p-51; }

constexpr double fast_error_bound[fast_path_max_digits + 1] = {
    0.0,
    fast_error_bound_for(1), fast_error_bound_for(2), fast_error_bound_for(3),
    fast_error_bound_for(4), fast_error_bound_for(5), fast_error_bound_for(6),
    fast_error_bound_for(7), fast_error_bound_for(8), fast_error_bound_for(9),
    fast_error_bound_for(10), fast_error_bound_for(11),
};

// Sign of x * 10^k - (q + 1/2), exactly: compare 2m * 5^k * 2^(e+k) with
// 2q + 1 (powers of 5 move to whichever side keeps them integral). The two
// sides are within a factor of four of each other and the larger stays below
// 2^25 * 5^55 * 4 < 2^156, well inside WideUnsigned.
[[gnu::noinline]] int compare_with_half(Magnitude v, int k, std::uint64_t q) {
  WideUnsigned scaled(std::uint64_t{v.m} * 2);
  WideUnsigned half_point(q * 2 + 1);
  if (k >= 0) {
    scaled.multiply_power_of_5(k);
  } else {
    half_point.multiply_power_of_5(-k);
  }
  const int shift = v.e + k;
  if (shift >= 0) {
    scaled.shift_left(shift);
  } else {
    half_point.shift_left(-shift);
  }
  return compare(scaled, half_point);
}

// round(x * 10^k), ties to even, for n <= 11 and the k that n and R give.
[[gnu::always_inline]] inline std::uint64_t round_scaled(Magnitude v, double x, int k, int n) {
  const double y = k <= power_of_ten_max ? x * power_of_ten(k)
                                         : (x * power_of_ten(power_of_ten_max)) * power_of_ten(k - power_of_ten_max);
  // y < 10^12, so the signed conversion is exact truncation (and cheaper).
  std::uint64_t q = static_cast<std::uint64_t>(static_cast<std::int64_t>(y));
  const double above_half = (y - static_cast<double>(q)) - 0.5;  // both steps exact

  // The way a value rounds is as good as random: the choices are taken
  // without branches, leaving a branch only for the rare y' too close to
  // the half to decide.
  if (k >= 0 && k <= 12) {
    return q + static_cast<std::uint64_t>((above_half > 0.0) | ((above_half == 0.0) & ((q & 1) != 0)));
  }
  const double bound = fast_error_bound[n];
  if (above_half > bound || above_half < -bound) return q + static_cast<std::uint64_t>(above_half > 0.0);
  const int side = compare_with_half(v, k, q);
  if (side > 0 || (side == 0 && (q & 1) != 0)) ++q;
  return q;
}

void write_digits(std::uint64_t q, int n, char* out) {
  static constexpr char two_digits[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  if (n == 4) {
    const auto high = static_cast<std::uint32_t>(q) / 100;
    const auto low = static_cast<std::uint32_t>(q) % 100;
    std::memcpy(out, two_digits + 2 * high, 2);
    std::memcpy(out + 2, two_digits + 2 * low, 2);
    return;
  }
  for (int i = n - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + q % 10);
    q /= 10;
  }
}

// The bit pattern of the least float not below 10^j, for j = -44..39 (the
// estimates of R; 10^39 is above every float, so its entry is the pattern
// of infinity). Positive floats order as their patterns do, so x >= 10^j
// exactly when x's pattern is at least the entry.
constexpr std::uint32_t least_float_from_power_of_ten[84] = {
    0x00000008, 0x00000048, 0x000002CA, 0x00001BE1, 0x000116C3, 0x000AE398,
    0x006CE3EF, 0x02081CEB, 0x03AA2425, 0x0554AD2E, 0x0704EC3D, 0x08A6274C,
    0x0A4FB11F, 0x0C01CEB4, 0x0DA24260, 0x0F4AD2F8, 0x10FD87B6, 0x129E74D2,
    0x14461207, 0x15F79688, 0x179ABE15, 0x19416D9B, 0x1AF1C901, 0x1C971DA1,
    0x1E3CE509, 0x1FEC1E4B, 0x219392EF, 0x233877AB, 0x24E69595, 0x26901D7D,
    0x283424DD, 0x29E12E14, 0x2B8CBCCD, 0x2D2FEC00, 0x2EDBE6FF, 0x30897060,
    0x322BCC78, 0x33D6BF95, 0x358637BE, 0x3727C5AD, 0x38D1B718, 0x3A83126F,
    0x3C23D70B, 0x3DCCCCCD, 0x3F800000, 0x41200000, 0x42C80000, 0x447A0000,
    0x461C4000, 0x47C35000, 0x49742400, 0x4B189680, 0x4CBEBC20, 0x4E6E6B28,
    0x501502F9, 0x51BA43B8, 0x5368D4A6, 0x551184E8, 0x56B5E621, 0x58635FAA,
    0x5A0E1BCA, 0x5BB1A2BD, 0x5D5E0B6C, 0x5F0AC724, 0x60AD78EC, 0x6258D727,
    0x64078679, 0x65A96817, 0x6753C21C, 0x69045952, 0x6AA56FA6, 0x6C4ECB90,
    0x6E013F3A, 0x6FA18F08, 0x7149F2CA, 0x72FC6F7D, 0x749DC5AE, 0x7645371A,
    0x77F684E0, 0x799A130C, 0x7B4097CF, 0x7CF0BDC3, 0x7E96769A, 0x7F800000,
};
constexpr int least_float_first_power = -44;
static_assert(least_float_from_power_of_ten[0 - least_float_first_power] == 0x3F800000u);  // 1.0

// R exactly: the estimate r, or r + 1 when x >= 10^r. Found by one compare
// of bit patterns rather than by scaling with the estimate and scaling
// again when the digits overflow: the second scaling came for about a
// third of all values, a branch no predictor learns.
int decimal_exponent(Magnitude v, std::uint32_t magnitude_bits) {
  const int r = estimate_decimal_exponent(v);
  return r + (magnitude_bits >= least_float_from_power_of_ten[r - least_float_first_power] ? 1 : 0);
}

// With R exact, y = x * 10^(n-R) lies in [10^(n-1), 10^n) and q reaches
// 10^n only when rounding carries into a new digit: then the digits are
// 10^(n-1), one decade up.
[[gnu::always_inline]] inline LeadingDigits fast_digits(Magnitude v, std::uint32_t magnitude_bits, double x, int n) {
  const std::uint64_t limit = integer_power_of_ten(n);
  int r = decimal_exponent(v, magnitude_bits);
  std::uint64_t q = round_scaled(v, x, n - r, n);
  if (q >= limit) {
    q = limit / 10;
    ++r;
  }
  return LeadingDigits{q, r};
}

Magnitude magnitude_of(std::uint32_t biased_exponent, std::uint32_t fraction) {
  return biased_exponent != 0 ? Magnitude{fraction | 0x800000u, static_cast<int>(biased_exponent) - 150}
                              : Magnitude{fraction, -149};
}

// ---- exact path ----------------------------------------------------------------
//
// num / den = x / 10^R in [0.1, 1); each digit is the integer part of ten
// times the remainder, found by subtraction. Sizes: with R estimated as r,
// num <= 2^24 * 10^44 < 2^171 when r < 0, den <= 2^149 * 10^9 < 2^179 when
// r >= 0; the remainder times ten stays below ten times den, under 2^183.
void exact_digits(Magnitude v, int n, DigitString& out) {
  WideUnsigned num(v.m);
  WideUnsigned den(1);
  if (v.e >= 0) {
    num.shift_left(v.e);
  } else {
    den.shift_left(-v.e);
  }
  int r = estimate_decimal_exponent(v);
  if (r >= 0) {
    den.multiply_power_of_10(r);
  } else {
    num.multiply_power_of_10(-r);
  }
  if (compare(num, den) >= 0) {  // x >= 10^r: R = r + 1
    den.multiply(10);
    ++r;
  }

  for (int i = 0; i < n; ++i) {
    num.multiply(10);
    char digit = '0';
    while (compare(num, den) >= 0) {
      num.subtract(den);
      ++digit;
    }
    out.digits[i] = digit;
  }

  // The remainder num / den decides the rounding of the last digit.
  num.shift_left(1);
  const int side = compare(num, den);
  const bool round_up = side > 0 || (side == 0 && (out.digits[n - 1] - '0') % 2 != 0);
  if (round_up) {
    int i = n - 1;
    for (; i >= 0 && out.digits[i] == '9'; --i) out.digits[i] = '0';
    if (i >= 0) {
      ++out.digits[i];
    } else {  // all nines: 10^n becomes 10^(n-1) one decade up
      out.digits[0] = '1';
      ++r;
    }
  }
  out.exponent = r;
}

DigitString special(DigitKind kind, bool negative, const char* text, int length) {
  DigitString out;
  out.kind = kind;
  out.negative = negative;
  std::memcpy(out.digits, text, static_cast<std::size_t>(length));
  out.length = length;
  return out;
}

}  // namespace

DigitString real32_to_digits(float value, int n) {
  if (n < 1) n = 1;
  if (n > DigitString::max_digits) n = DigitString::max_digits;

  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;

  if (biased_exponent == 0xFF) {
    if (fraction != 0) return special(DigitKind::not_a_number, false, "NaN", 3);
    return special(DigitKind::infinity, negative, "Infinity", 8);
  }
  if (biased_exponent == 0 && fraction == 0) {
    DigitString out;
    out.kind = DigitKind::zero;
    out.negative = negative;
    std::memset(out.digits, '0', static_cast<std::size_t>(n));
    out.length = n;
    return out;
  }

  const Magnitude v = magnitude_of(biased_exponent, fraction);
  DigitString out;
  out.kind = DigitKind::finite;
  out.negative = negative;
  out.length = n;
  if (n <= fast_path_max_digits) {
    const double x = static_cast<double>(std::bit_cast<float>(bits & 0x7FFFFFFFu));
    const LeadingDigits leading = fast_digits(v, bits & 0x7FFFFFFFu, x, n);
    write_digits(leading.digits, n, out.digits);
    out.exponent = leading.exponent;
  } else {
    exact_digits(v, n, out);
  }
  return out;
}

LeadingDigits real32_leading_digits(float value, int n) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu;
  const double x = static_cast<double>(std::bit_cast<float>(bits));
  return fast_digits(magnitude_of(bits >> 23, bits & 0x7FFFFF), bits, x, n);
}

}  // namespace keldoran::numbers
