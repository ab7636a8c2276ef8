// Double-precision values from text: the same forms as single precision, the
// nearest double, and the range limits.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>

#include "numbers/conversions.h"

namespace keldoran::numbers {
namespace {

struct Real64Case {
  std::string text;
  ParseStatus status;
  double value;  // compared bit for bit when parsed
};

void PrintTo(const Real64Case& c, std::ostream* os) { *os << '"' << c.text.substr(0, 60) << '"'; }

class TextToReal64 : public testing::TestWithParam<Real64Case> {};

TEST_P(TextToReal64, GivesNearestDoubleOrRejection) {
  const Real64Case& c = GetParam();
  const ParseResult<double> r = text_to_real64(c.text.data(), c.text.size());
  ASSERT_EQ(r.status, c.status);
  if (c.status == ParseStatus::parsed) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r.value), std::bit_cast<std::uint64_t>(c.value))
        << std::hexfloat << r.value << " wanted " << c.value;
  }
}

constexpr auto parsed = ParseStatus::parsed;
constexpr auto range = ParseStatus::out_of_range;

// 1 + 2^-53, the halfway point between 1 and the next double, in full.
const std::string halfway_above_one = "1.00000000000000011102230246251565404236316680908203125";

// The forms whose values are not exact in single precision; those read alike
// in both precisions are conversions_test.cpp's.
INSTANTIATE_TEST_SUITE_P(Forms, TextToReal64, testing::Values(
    Real64Case{"2.7", parsed, 2.7},
    Real64Case{"1.5-3", parsed, 0.0015},
    Real64Case{"1q-3", parsed, 0.001},
    Real64Case{"2147483647.9", parsed, 2147483647.9},
    Real64Case{"-2147483648.9", parsed, -2147483648.9}));

INSTANTIATE_TEST_SUITE_P(Limits, TextToReal64, testing::Values(
    Real64Case{"1E400", range, 0},
    Real64Case{"-1E400", range, 0},
    Real64Case{"1E-400", parsed, 0.0},
    Real64Case{"-1E-400", parsed, -0.0},
    Real64Case{"1.7976931348623157E308", parsed, DBL_MAX},
    Real64Case{"1.7976931348623158E308", parsed, DBL_MAX},
    Real64Case{"1.7976931348623159E308", range, 0},
    Real64Case{"4.9406564584124654E-324", parsed, 0x1p-1074},
    Real64Case{"2.4703282292062328E-324", parsed, 0x1p-1074},
    Real64Case{"2.4703282292062327E-324", parsed, 0.0},
    Real64Case{"1E99999999999999999999999", range, 0},
    Real64Case{"1E-99999999999999999999999", parsed, 0.0},
    // A long mantissa paid for by a long exponent: 0.(400 zeros)1 x 10^401.
    Real64Case{"0." + std::string(400, '0') + "1E401", parsed, 1.0},
    Real64Case{"1" + std::string(400, '0') + "E-400", parsed, 1.0},
    // The exact halfway point goes to the even neighbour; a nonzero digit
    // far beyond the 769 kept digits still lifts it above halfway.
    Real64Case{halfway_above_one, parsed, 1.0},
    Real64Case{halfway_above_one + std::string(900, '0'), parsed, 1.0},
    Real64Case{halfway_above_one + std::string(900, '0') + "1", parsed, 1.0 + 0x1p-52},
    Real64Case{"-" + halfway_above_one + std::string(900, '0') + "1E-2", parsed, -(1.0 + 0x1p-52) / 100}));

// Against the C library's correctly rounded strtod (in the "C" locale, as the
// test program never sets one) on random tokens of up to 40 digits and
// tokens printed near halfway points between doubles.
TEST(TextToReal64Differential, AgreesWithCorrectRounding) {
  std::mt19937_64 rng(99);
  char buffer[128];
  for (int i = 0; i < 100000; ++i) {
    std::string token;
    if (i % 2 == 0) {
      const int count = 1 + static_cast<int>(rng() % 40);
      for (int k = 0; k < count; ++k) token += static_cast<char>('0' + rng() % 10);
      token.insert(rng() % (count + 1), ".");
      token += "E" + std::to_string(static_cast<int>(rng() % 700) - 360);
    } else {
      const std::uint64_t bits = rng() % 0x7FEFFFFFFFFFFFFFu;
      const double low = std::bit_cast<double>(bits);
      const long double halfway = (static_cast<long double>(low) + std::bit_cast<double>(bits + 1)) / 2;
      std::snprintf(buffer, sizeof buffer, "%.*LE", 16 + static_cast<int>(rng() % 20), halfway);
      token = buffer;
    }
    if (rng() % 2) token.insert(0, "-");
    const ParseResult<double> ours = text_to_real64(token.data(), token.size());
    const double reference = std::strtod(token.c_str(), nullptr);
    if (std::fabs(reference) == HUGE_VAL) {
      ASSERT_EQ(ours.status, ParseStatus::out_of_range) << token;
      continue;
    }
    ASSERT_EQ(ours.status, ParseStatus::parsed) << token;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(ours.value), std::bit_cast<std::uint64_t>(reference)) << token;
  }
}

}  // namespace
}  // namespace keldoran::numbers
