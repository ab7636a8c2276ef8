// Single-precision values from text, by the program's own algorithm: the
// accepted forms, the decimal-exponent cut-offs, the final rounding and the
// values where it knowingly differs from a correctly rounded conversion.
//
// text_to_real32 against a correctly rounded conversion (std::from_chars, no
// locale) on random tokens. The two must agree wherever the algorithm's
// double M equals the decimal value, and every disagreement must be one the
// algorithm's own roundings can cause: the two results are neighbours and
// the exact decimal value lies within 2^-49 (relative) of the single-
// precision rounding boundary between them. 2^-49 bounds M's relative error:
// at most four roundings forming M from the digit groups, the error of the
// scale factor(s) and two more roundings when scaling, each below 2^-53, and
// the dropped digits beyond 27, below 10^-26.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>

#include "numbers/conversions.h"
#include "numbers/power_of_ten_table.h"
#include "support/exact_reference.h"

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
constexpr auto range = ParseStatus::out_of_range;
const float smallest_subnormal = 0x1p-149f;

// The forms whose values are not exact in single precision; those read alike
// in both precisions are conversions_test.cpp's.
INSTANTIATE_TEST_SUITE_P(Forms, TextToReal32, testing::Values(
    RealCase{"0.1234568E+02", parsed, 12.34568f},
    RealCase{"-3.25E-4", parsed, -3.25e-4f},
    RealCase{"1q-3", parsed, 0.001f},
    RealCase{"1-2", parsed, 0.01f},
    RealCase{"1.5-3", parsed, 0.0015f},
    RealCase{"1E-0000045", parsed, smallest_subnormal}));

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

using reference::Natural;

struct Outcome {
  bool overflow = false;
  float value = 0;
};

struct DecimalValue {
  Natural w;      // all significant digits
  int x = 0;      // value = w * 10^x
  bool negative = false;
  int digits = 0;  // significant digits
};

// The tokens here are "[-]digits[.digits]E<exponent>".
DecimalValue decimal_of(const std::string& token) {
  DecimalValue v;
  std::size_t i = 0;
  if (token[i] == '-') {
    v.negative = true;
    ++i;
  }
  int fraction = 0;
  bool after_point = false;
  for (; i < token.size() && token[i] != 'E'; ++i) {
    if (token[i] == '.') {
      after_point = true;
      continue;
    }
    v.w = v.w.times_small(10) + Natural(static_cast<std::uint64_t>(token[i] - '0'));
    if (!v.w.is_zero()) ++v.digits;
    if (after_point) ++fraction;
  }
  v.x = std::stoi(token.substr(i + 1)) - fraction;
  return v;
}

Outcome ours_of(const std::string& token) {
  const ParseResult<float> r = text_to_real32(token.data(), token.size());
  EXPECT_NE(r.status, ParseStatus::bad_character) << token;
  return {r.status == ParseStatus::out_of_range, r.value};
}

Outcome correctly_rounded(const std::string& token) {
  const char* first = token.data();
  const char* last = first + token.size();
  float f = 0;
  const auto r = std::from_chars(first, last, f);
  if (r.ec == std::errc{}) return {false, f};
  double d = 0;  // out of range: too large or too small?
  std::from_chars(first, last, d);
  if (std::fabs(d) > 1.0) return {true, 0};
  return {false, token[0] == '-' ? -0.0f : 0.0f};
}

// |v - boundary| <= 2^-49 * boundary, exactly.
bool within_rounding_error(const DecimalValue& v, double boundary) {
  int e = 0;
  const double fraction = std::frexp(boundary, &e);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  e -= 53;  // boundary = mantissa * 2^e
  Natural a = v.w, b(1), c(mantissa), d(1);
  if (v.x >= 0) a = a * Natural::power_of_ten(v.x); else b = Natural::power_of_ten(-v.x);
  if (e >= 0) c = c.shifted_left(e); else d = d.shifted_left(-e);
  // v = a/b, boundary = c/d: compare |a d - c b| * 2^49 with c b.
  const Natural ad = a * d, cb = c * b;
  Natural gap = ad;
  if (ad < cb) {
    gap = cb;
    gap.subtract(ad);
  } else {
    gap.subtract(cb);
  }
  return !(cb < gap.shifted_left(49));
}

// The single-precision rounding boundary between two different outcomes, if
// they are neighbours; 0 when they are not.
double boundary_between(const Outcome& p, const Outcome& q) {
  if (p.overflow || q.overflow) {
    const Outcome& finite = p.overflow ? q : p;
    if (p.overflow && q.overflow) return 0;
    return std::fabs(finite.value) == 0x1.fffffep127f ? 0x1p128 - 0x1p103 : 0;
  }
  if (std::signbit(p.value) != std::signbit(q.value)) return 0;
  const std::uint32_t a = std::bit_cast<std::uint32_t>(std::fabs(p.value));
  const std::uint32_t b = std::bit_cast<std::uint32_t>(std::fabs(q.value));
  if (a + 1 != b && b + 1 != a) return 0;
  return (std::fabs(static_cast<double>(p.value)) + std::fabs(static_cast<double>(q.value))) / 2;
}

// M is the decimal value itself: one digit group and an exact power of ten
// within 2^53. The results must then be identical.
bool exactly_formed(const DecimalValue& v) {
  if (v.digits > 9 || v.x < 0 || v.x > 22) return false;
  return v.w.bit_length() + 3.33 * v.x < 52;
}

class TextToReal32Differential : public testing::Test {
 protected:
  void check(const std::string& token) {
    const Outcome ours = ours_of(token);
    const Outcome correct = correctly_rounded(token);
    ++checked_;
    if (ours.overflow == correct.overflow &&
        (ours.overflow || std::bit_cast<std::uint32_t>(ours.value) == std::bit_cast<std::uint32_t>(correct.value))) {
      return;
    }
    const DecimalValue v = decimal_of(token);
    ASSERT_FALSE(exactly_formed(v)) << token;
    const double boundary = boundary_between(ours, correct);
    ASSERT_NE(boundary, 0.0) << token << " gives " << std::hexfloat << ours.value << " (overflow " << ours.overflow
                             << "), correctly rounded " << correct.value << " (overflow " << correct.overflow << ")";
    ASSERT_TRUE(within_rounding_error(v, boundary)) << token << " is not near the boundary " << std::hexfloat << boundary;
    ++differences_;
  }

  std::mt19937_64 rng_{20240607};
  int checked_ = 0;
  int differences_ = 0;
};

std::string random_digits(std::mt19937_64& rng, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>('0' + rng() % 10);
  return s;
}

TEST_F(TextToReal32Differential, RandomTokensOverTheWholeRange) {
  for (int i = 0; i < 150000; ++i) {
    const int count = 1 + static_cast<int>(rng_() % 30);
    std::string digits = random_digits(rng_, count);
    if (digits[0] == '0' && rng_() % 2) digits[0] = '7';
    const int point = static_cast<int>(rng_() % (count + 1));
    const int decade = -48 + static_cast<int>(rng_() % 90);  // about 1e-48 .. 1e41
    const int exponent = decade - point;
    std::string token = (rng_() % 2 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point) + "E" +
                        std::to_string(exponent);
    check(token);
    if (HasFatalFailure()) return;
  }
}

// Decimals close to a single-precision halfway point, where the algorithm's
// roundings matter: the halfway point printed to 9..25 digits, nudged by one
// unit in the last place or not at all.
TEST_F(TextToReal32Differential, TokensNearHalfwayPoints) {
  char buffer[64];
  for (int i = 0; i < 150000; ++i) {
    const std::uint32_t bits = static_cast<std::uint32_t>(rng_() % 0x7F7FFFFFu);
    const double halfway = (static_cast<double>(std::bit_cast<float>(bits)) +
                            static_cast<double>(std::bit_cast<float>(bits + 1))) / 2;
    const int precision = 8 + static_cast<int>(rng_() % 17);
    std::snprintf(buffer, sizeof buffer, "%.*E", precision, halfway);
    std::string token = buffer;
    const std::size_t last = token.find('E') - 1;
    const int nudge = static_cast<int>(rng_() % 3);
    if (nudge == 1 && token[last] < '9') ++token[last];
    if (nudge == 2 && token[last] > '0') --token[last];
    check(token);
    if (HasFatalFailure()) return;
  }
  // Differences do occur, and are all explained above.
  EXPECT_GT(differences_, 0);
}

TEST_F(TextToReal32Differential, TokensNearTheRangeLimits) {
  const char* bases[] = {"3.40282356779733661637539395", "1.40129846432481707092372958",
                         "7.00649232162408535461864791", "1.17549435082228750796873654"};
  const int exponents[] = {38, -45, -46, -38};
  for (int b = 0; b < 4; ++b) {
    for (int i = 0; i < 2000; ++i) {
      std::string digits = bases[b];
      const int keep = 3 + static_cast<int>(rng_() % 27);
      digits = digits.substr(0, keep);
      if (digits.back() != '.') digits.back() = static_cast<char>('0' + rng_() % 10);
      check(digits + "E" + std::to_string(exponents[b]));
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace keldoran::numbers
