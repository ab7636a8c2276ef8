// Single-precision values from text, by the program's own algorithm: the
// accepted forms, the decimal-exponent cut-offs, the final rounding and the
// values where it knowingly differs from a correctly rounded conversion.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "numbers/conversions.h"
#include "numbers/power_of_ten_table.h"

namespace keldoran::numbers {
namespace {

struct RealCase {
  std::string text;
  ParseStatus status;
  float value;  // compared bit for bit when parsed
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextToReal32 : public testing::TestWithParam<RealCase> {};

TEST_P(TextToReal32, GivesExactBitsOrRejection) {
  const RealCase& c = GetParam();
  const ParseResult<float> r = text_to_real32(c.text.data(), c.text.size());
  ASSERT_EQ(r.status, c.status);
  if (c.status == ParseStatus::parsed) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.value), std::bit_cast<std::uint32_t>(c.value))
        << std::hexfloat << r.value << " wanted " << c.value;
  }
}

constexpr auto parsed = ParseStatus::parsed;
constexpr auto bad = ParseStatus::bad_character;
constexpr auto range = ParseStatus::out_of_range;
const float smallest_subnormal = 0x1p-149f;

INSTANTIATE_TEST_SUITE_P(Forms, TextToReal32, testing::Values(
    RealCase{"5", parsed, 5.0f},
    RealCase{"+5", parsed, 5.0f},
    RealCase{"-007", parsed, -7.0f},
    RealCase{"5.", parsed, 5.0f},
    RealCase{".5", parsed, 0.5f},
    RealCase{"12.5", parsed, 12.5f},
    RealCase{"0.1234568E+02", parsed, 12.34568f},
    RealCase{"-3.25E-4", parsed, -3.25e-4f},
    RealCase{"1E5", parsed, 1e5f},
    RealCase{"1e+5", parsed, 1e5f},
    RealCase{"1D5", parsed, 1e5f},
    RealCase{"1q-3", parsed, 0.001f},
    RealCase{"1E", parsed, 1.0f},
    RealCase{"1E+", parsed, 1.0f},
    RealCase{"1-2", parsed, 0.01f},
    RealCase{"1.5-3", parsed, 0.0015f},
    RealCase{"1.5+3", parsed, 1500.0f},
    RealCase{"1E-0000045", parsed, smallest_subnormal},
    RealCase{"1E2.5", bad, 0},
    RealCase{"1+2-3", bad, 0},
    RealCase{"1E5-", bad, 0},
    RealCase{"1E+-5", bad, 0},
    RealCase{"1..5", bad, 0},
    RealCase{"1 ", bad, 0},
    RealCase{" 1", bad, 0},
    RealCase{"1\t", bad, 0},
    RealCase{"1X", bad, 0}));

INSTANTIATE_TEST_SUITE_P(Zeros, TextToReal32, testing::Values(
    RealCase{"-0", parsed, -0.0f},
    RealCase{"-0.0", parsed, -0.0f},
    RealCase{"-0E5", parsed, -0.0f},
    RealCase{"0", parsed, 0.0f},
    RealCase{"+0.0", parsed, 0.0f},
    RealCase{"0E99999", parsed, 0.0f},
    RealCase{"-000.000E+99", parsed, -0.0f}));

// Exponents of five or more significant digits decide by their sign alone;
// leading zeros of the exponent do not count.
INSTANTIATE_TEST_SUITE_P(LongExponents, TextToReal32, testing::Values(
    RealCase{"1E-10000", parsed, 0.0f},
    RealCase{"-1E-10000", parsed, -0.0f},
    RealCase{"1E10000", range, 0},
    RealCase{"1E00000000039", range, 0},
    RealCase{"1E-9999", parsed, 0.0f}));

INSTANTIATE_TEST_SUITE_P(Limits, TextToReal32, testing::Values(
    RealCase{"0.1", parsed, 0x1.99999ap-4f},
    RealCase{"123.456", parsed, 123.45600128173828f},
    RealCase{"16777217", parsed, 16777216.0f},  // halfway: the even neighbour
    RealCase{"16777219", parsed, 16777220.0f},
    RealCase{"3.4028235E38", parsed, FLT_MAX},
    RealCase{"-3.4028235E38", parsed, -FLT_MAX},
    RealCase{"3.4028236E38", range, 0},
    RealCase{"-3.4028236E38", range, 0},
    RealCase{"9.9E38", range, 0},
    RealCase{"1E39", range, 0},
    RealCase{"1E-45", parsed, smallest_subnormal},
    RealCase{"1E-46", parsed, 0.0f},
    RealCase{"-1E-46", parsed, -0.0f},
    RealCase{"1E-40", parsed, 9.99994610111476E-41f},
    RealCase{"1.17549435E-38", parsed, FLT_MIN},
    RealCase{"1.1754942E-38", parsed, 0x1.fffffcp-127f},  // largest subnormal
    // Only the first 27 significant digits count.
    RealCase{"1.000000000000000000000000000999", parsed, 1.0f},
    // Trailing zeros are significant digits too: 10^43 in 46 digits.
    RealCase{"1" + std::string(45, '0') + "E-2", range, 0},
    RealCase{"0." + std::string(49, '0') + "1", parsed, 0.0f},
    // Scales of 10^-47 and below are formed from two factors (a = 66, 85).
    RealCase{"1234567890123E-50", parsed, 1.234567890123e-38f},
    RealCase{"123456789012345678E-58", parsed, 8810 * smallest_subnormal},
    RealCase{"999999999999999999999999999E-71", parsed, 7 * smallest_subnormal},
    RealCase{"123456789012345678901234567E-72", parsed, 0.0f}));

// Below 2^-126 the result is the nearest multiple of 2^-149, a halfway M going
// away from zero. This token's M is exactly 2.5 x 2^-149: an ordinary
// conversion to single would give 2 x 2^-149.
TEST(TextToReal32Subnormal, HalfwayGoesAwayFromZero) {
  const std::string text = "35032461608120422E-61";
  // M as the algorithm forms it: two digit groups, then the two-factor scale.
  const double m = (1e8 * 350324616.0 + 8120422.0);
  const double scaled = power_of_ten(66 - 61) * power_of_ten_minus_66 * m;
  ASSERT_EQ(scaled, 5 * 0x1p-150);
  ASSERT_EQ(static_cast<float>(scaled), 2 * smallest_subnormal);

  EXPECT_EQ(text_to_real32(text.data(), text.size()).value, 3 * smallest_subnormal);
  const std::string negative = "-" + text;
  EXPECT_EQ(text_to_real32(negative.data(), negative.size()).value, -3 * smallest_subnormal);
}

// Inputs where the algorithm's double roundings land on the other side of a
// single-precision halfway point than the exact decimal value does. Files
// written with the algorithm hold these results, so they must stay.
TEST(TextToReal32KnownDifferences, DiffersFromCorrectRounding) {
  struct Known {
    std::string text;
    float ours;
    float correctly_rounded;
  };
  const Known known[] = {
      {"1.9237130135297775E-01", 0x1.89f9f8p-3f, 0x1.89f9f6p-3f},
      {"3.392016485843E-34", 0x1.c2e058p-112f, 0x1.c2e056p-112f},
      {"35032461608120422E-61", 3 * smallest_subnormal, 2 * smallest_subnormal},
  };
  for (const Known& k : known) {
    SCOPED_TRACE(k.text);
    float reference = 0;
    ASSERT_EQ(std::from_chars(k.text.data(), k.text.data() + k.text.size(), reference).ec, std::errc{});
    ASSERT_EQ(reference, k.correctly_rounded);
    const ParseResult<float> r = text_to_real32(k.text.data(), k.text.size());
    ASSERT_EQ(r.status, ParseStatus::parsed);
    EXPECT_EQ(r.value, k.ours) << std::hexfloat << r.value;
  }
}

}  // namespace
}  // namespace keldoran::numbers
