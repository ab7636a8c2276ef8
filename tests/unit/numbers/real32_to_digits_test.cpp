// Significant decimal digits of single-precision values: the worked values,
// the special kinds, every digit count against the exact reference.
//
// A sample of the exhaustive check of real32_to_digits with n = 4 (the
// count the tables are written with): random bit patterns, every float with
// a short mantissa (where exact decimal values and halfway cases live), and
// the floats around every power of ten, all against the exact reference.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "numbers/conversions.h"
#include "support/exact_reference.h"

namespace keldoran::numbers {
namespace {

std::string text_of(const DigitString& d) { return std::string(d.digits, static_cast<std::size_t>(d.length)); }

struct DigitsCase {
  float value;
  std::string digits;
  int exponent;
};

void PrintTo(const DigitsCase& c, std::ostream* os) { *os << std::hexfloat << c.value; }

class Real32ToDigitsFour : public testing::TestWithParam<DigitsCase> {};

TEST_P(Real32ToDigitsFour, GivesRoundedDigitsAndExponent) {
  const DigitsCase& c = GetParam();
  const DigitString d = real32_to_digits(c.value, 4);
  EXPECT_EQ(d.kind, DigitKind::finite);
  EXPECT_EQ(d.negative, c.value < 0);
  EXPECT_EQ(text_of(d), c.digits);
  EXPECT_EQ(d.exponent, c.exponent);
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, Real32ToDigitsFour, testing::Values(
    DigitsCase{0.1f, "1000", 0},
    DigitsCase{-2.5f, "2500", 1},
    DigitsCase{123456.789f, "1235", 6},
    DigitsCase{1E10f, "1000", 11},
    DigitsCase{3E15f, "3000", 16},
    DigitsCase{1.0625f, "1062", 1},   // halfway: even digit kept
    DigitsCase{1.1875f, "1188", 1},   // halfway: rounded up to even
    DigitsCase{99999.5f, "1000", 6},  // carries into a new digit
    DigitsCase{16777216.0f, "1678", 8},
    DigitsCase{FLT_MAX, "3403", 39},
    DigitsCase{0x1p-149f, "1401", -44}));

// Decade boundaries and halfway cases that the double-precision estimate
// must not get wrong.
INSTANTIATE_TEST_SUITE_P(Boundaries, Real32ToDigitsFour, testing::Values(
    DigitsCase{1.0f, "1000", 1},
    DigitsCase{0x1.fffffep-1f, "1000", 1},  // just below 1 rounds up a decade
    DigitsCase{9.9995f, "1000", 2},         // stored just above 9.9995
    DigitsCase{9.9994f, "9999", 1},
    DigitsCase{12345.0f, "1234", 5},        // halfway, needs the exact check
    DigitsCase{12355.0f, "1236", 5},
    // Halfway cases whose double estimate x * P(-5) lands just above the
    // half (1000.5000000000001): only the exact check keeps the even digit.
    DigitsCase{100050000.0f, "1000", 9},
    DigitsCase{100250000.0f, "1002", 9},
    DigitsCase{-1E-10f, "1000", -9},
    DigitsCase{FLT_MIN, "1175", -37},
    DigitsCase{0x1.fffffcp-127f, "1175", -37},  // largest subnormal
    DigitsCase{1E38f, "1000", 39}));

TEST(Real32ToDigitsSpecial, ZerosInfinitiesAndNotANumber) {
  for (const int n : {1, 4, 40}) {
    const DigitString zero = real32_to_digits(0.0f, n);
    EXPECT_EQ(zero.kind, DigitKind::zero);
    EXPECT_FALSE(zero.negative);
    EXPECT_EQ(text_of(zero), std::string(static_cast<std::size_t>(n), '0'));
    EXPECT_EQ(zero.exponent, 0);
    const DigitString negative_zero = real32_to_digits(-0.0f, n);
    EXPECT_EQ(negative_zero.kind, DigitKind::zero);
    EXPECT_TRUE(negative_zero.negative);
    EXPECT_EQ(text_of(negative_zero), std::string(static_cast<std::size_t>(n), '0'));
  }
  const float infinity = std::numeric_limits<float>::infinity();
  for (const float v : {infinity, -infinity}) {
    const DigitString d = real32_to_digits(v, 4);
    EXPECT_EQ(d.kind, DigitKind::infinity);
    EXPECT_EQ(d.negative, v < 0);
    EXPECT_EQ(text_of(d), "Infinity");
  }
  for (const std::uint32_t bits : {0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0xFFFFFFFFu}) {
    const DigitString d = real32_to_digits(std::bit_cast<float>(bits), 4);
    EXPECT_EQ(d.kind, DigitKind::not_a_number);
    EXPECT_FALSE(d.negative);
    EXPECT_EQ(text_of(d), "NaN");
  }
}

// Every digit count, fast (n <= 11) and exact (n >= 12) paths alike, on
// random bit patterns and on the extremes of the range.
TEST(Real32ToDigitsAnyCount, MatchesExactReference) {
  std::mt19937 rng(4);
  const float extremes[] = {0x1p-149f, 0x1.fffffcp-127f, FLT_MIN, FLT_MAX, 1.0f, 0x1.fffffep-1f, 1E-10f, 3E15f};
  for (int n = 1; n <= DigitString::max_digits; ++n) {
    for (int i = 0; i < 300 + 8; ++i) {
      float v = i < 8 ? extremes[i] : std::bit_cast<float>(static_cast<std::uint32_t>(rng() % 0x7F800000u));
      if (v == 0) continue;
      const reference::Digits want = reference::decimal_digits(v, n);
      const DigitString got = real32_to_digits(v, n);
      ASSERT_EQ(text_of(got), want.digits) << "n " << n << " value " << std::hexfloat << v;
      ASSERT_EQ(got.exponent, want.exponent) << "n " << n << " value " << std::hexfloat << v;
    }
  }
}

::testing::AssertionResult matches_reference(std::uint32_t magnitude, int n = 4) {
  const float value = std::bit_cast<float>(magnitude);
  const reference::Digits want = reference::decimal_digits(value, n);
  for (const std::uint32_t sign : {0u, 0x80000000u}) {
    const DigitString got = real32_to_digits(std::bit_cast<float>(magnitude | sign), n);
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
        // At 11 digits no float next to a power of ten rounds onto it, so
        // the decade each lies in shows: the decimal exponent is taken from
        // a table of the least float of each decade.
        ASSERT_TRUE(matches_reference(m, 11));
      }
    }
  }
}

}  // namespace
}  // namespace keldoran::numbers
