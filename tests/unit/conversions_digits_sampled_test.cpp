// A sample of the exhaustive check of real32_to_digits with n = 4 (the
// count the tables are written with): random bit patterns, every float with
// a short mantissa (where exact decimal values and halfway cases live), and
// the floats around every power of ten, all against the exact reference.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "support/exact_reference.h"
#include "numbers/conversions.h"

namespace keldoran::numbers {
namespace {

::testing::AssertionResult matches_reference(std::uint32_t magnitude) {
  const float value = std::bit_cast<float>(magnitude);
  const reference::Digits want = reference::decimal_digits(value, 4);
  for (const std::uint32_t sign : {0u, 0x80000000u}) {
    const DigitString got = real32_to_digits(std::bit_cast<float>(magnitude | sign), 4);
    const std::string digits(got.digits, static_cast<std::size_t>(got.length));
    if (got.kind != DigitKind::finite || got.negative != (sign != 0) || digits != want.digits ||
        got.exponent != want.exponent) {
      return ::testing::AssertionFailure() << std::hexfloat << value << " sign " << sign << ": got " << digits
                                           << " e" << got.exponent << ", want " << want.digits << " e"
                                           << want.exponent;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(Real32ToDigitsSampled, RandomPatterns) {
  std::mt19937 rng(20240611);
  for (int i = 0; i < 300000; ++i) {
    const auto magnitude = static_cast<std::uint32_t>(1 + rng() % (0x7F800000u - 1));
    ASSERT_TRUE(matches_reference(magnitude));
  }
}

TEST(Real32ToDigitsSampled, ShortMantissas) {
  // The low 13 fraction bits zero: all 2^10 leading fraction patterns at every
  // exponent, subnormals included.
  for (std::uint32_t magnitude = 1u << 13; magnitude < 0x7F800000u; magnitude += 1u << 13) {
    ASSERT_TRUE(matches_reference(magnitude));
  }
  for (std::uint32_t magnitude = 1; magnitude < 4096; ++magnitude) {  // the smallest subnormals
    ASSERT_TRUE(matches_reference(magnitude));
  }
}

TEST(Real32ToDigitsSampled, AroundPowersOfTenAndTheirCarryPoints) {
  for (int k = -45; k <= 38; ++k) {
    // 10^k, and 10^k less half a unit of the fourth digit, where rounding
    // carries into the next decade.
    for (const double target : {std::pow(10.0, k), std::pow(10.0, k) * (1 - 0.5e-4)}) {
      const auto centre = std::bit_cast<std::uint32_t>(static_cast<float>(target));
      for (std::uint32_t m = centre - 3; m <= centre + 3; ++m) {
        if (m == 0 || m >= 0x7F800000u) continue;
        ASSERT_TRUE(matches_reference(m));
      }
    }
  }
}

}  // namespace
}  // namespace keldoran::numbers
