// Single-precision values from text, by the program's own fixed algorithm.
//
// The result is not always the correctly rounded one, and must not be made
// so: files written by earlier runs hold values produced by exactly these
// steps. The value W x 10^X (W the significant digits) is built as a double
// M in a fixed order of double operations and then rounded once to single:
//
//   * at most 27 significant digits are kept, in groups of 9 from the left;
//   * the groups are combined with multiplications by exact powers of ten;
//   * M is scaled by the double nearest 10^X (or, below 10^-46, by the
//     product of two such doubles, so that no factor underflows);
//   * results below the smallest normal are rounded to the subnormal spacing
//     with halfway cases going away from zero.
//
// Every step is a separate IEEE double operation in round-to-nearest-even;
// the build forbids contraction into fused multiply-add, which would change
// the roundings.
#include <bit>
#include <cstdint>

#include "numbers/conversions.h"
#include "numbers/power_of_ten_table.h"
#include "numbers/real32_bounds.h"
#include "numbers/real32_from_scan.h"

namespace keldoran::numbers {
namespace {

// Beyond these W x 10^X is certainly below 10^-46 (zero in single precision)
// or at least 10^39 (too large), whatever its digits.
constexpr std::int64_t lowest_decade = -45;
constexpr std::int64_t highest_decade = 39;

ParseResult<float> signed_result(ParseStatus status, float magnitude, bool negative) {
  return {status, negative ? -magnitude : magnitude};
}

// M from the kept digits. The last group has j = 1..9 digits; 10^j is exact.
double combine_groups(const Real32Digits& digits) {
  const bool last_full = digits.in_current == 0;
  const int groups = digits.full_groups + (last_full ? 0 : 1);
  const double last_scale = power_of_ten(last_full ? Real32Digits::group_digits : digits.in_current);
  const std::uint32_t last = last_full ? digits.full[groups - 1] : digits.current;
  const double g1 = digits.full[0];
  if (groups == 1) return static_cast<double>(last);
  if (groups == 2) {
    double m = last_scale * g1;
    return m + last;
  }
  double m = power_of_ten(Real32Digits::group_digits) * g1;
  m = m + digits.full[1];
  m = last_scale * m;
  return m + last;
}

// M x 10^x. Down to 10^-46 one table entry does; below that the scale is
// P(a + x) x Qa, formed first, with a = 66 or 85 so that a + x is in the
// table.
double scale_by_power_of_ten(double m, std::int64_t x) {
  if (x >= -46) return m * power_of_ten(static_cast<int>(x));
  const bool use_66 = -x <= 66;
  const int a = use_66 ? 66 : 85;
  const double q = use_66 ? power_of_ten_minus_66 : power_of_ten_minus_85;
  const double scale = power_of_ten(static_cast<int>(a + x)) * q;
  return scale * m;
}

// M >= 0 rounded to single. Only the subnormal range is rounded by hand: the
// nearest multiple of 2^-149, a halfway case going away from zero.
ParseResult<float> round_to_single(double m, bool negative) {
  if (m >= real32_overflow_bound) return {ParseStatus::out_of_range, 0.0f};
  if (m >= real32_normal_bound) return signed_result(ParseStatus::parsed, static_cast<float>(m), negative);
  if (m <= real32_zero_bound) return signed_result(ParseStatus::parsed, 0.0f, negative);
  // 2^-150 < m < 2^-126 - 2^-151, so 1/2 < t < 2^23 - 1/4; t is exact (a
  // power-of-two scaling) and so is t - units (its integer part taken off).
  const double t = m * real32_subnormal_units;
  std::uint32_t units = static_cast<std::uint32_t>(t);
  if (t - units >= 0.5) ++units;
  // A subnormal float's bits are its count of 2^-149 units; 2^23 units is
  // the smallest normal, whose bits are the same number.
  return signed_result(ParseStatus::parsed, std::bit_cast<float>(units), negative);
}

}  // namespace

ParseResult<float> real32_from_scan(const RealTextShape& shape, const Real32Digits& digits) {
  if (shape.significant_digits == 0) return signed_result(ParseStatus::parsed, 0.0f, shape.negative);

  // An exponent of five or more significant digits decides by its sign alone.
  if (shape.exponent_digits > 4) {
    if (shape.exponent_negative) return signed_result(ParseStatus::parsed, 0.0f, shape.negative);
    return {ParseStatus::out_of_range, 0.0f};
  }

  const std::int64_t e = shape.exponent_negative ? -shape.exponent_magnitude : shape.exponent_magnitude;
  std::int64_t x = e - shape.fraction_digits;
  // W x 10^X lies in [10^(X+D-1), 10^(X+D)).
  const std::int64_t decade = x + shape.significant_digits;
  if (decade < lowest_decade) return signed_result(ParseStatus::parsed, 0.0f, shape.negative);
  if (decade > highest_decade) return {ParseStatus::out_of_range, 0.0f};
  // Dropped digits move the decimal point: W is now the 27 kept digits.
  // From here x + kept is in [-45, 39], so -72 <= x <= 38.
  x += shape.significant_digits - digits.kept();

  const double m = scale_by_power_of_ten(combine_groups(digits), x);
  return round_to_single(m, shape.negative);
}

ParseResult<float> text_to_real32(const char* text, std::size_t length) {
  Real32Digits digits;
  const RealTextShape shape = scan_real_text(text, text + length, digits);
  if (shape.status != ParseStatus::parsed) return {shape.status, 0.0f};
  return real32_from_scan(shape, digits);
}

}  // namespace keldoran::numbers
