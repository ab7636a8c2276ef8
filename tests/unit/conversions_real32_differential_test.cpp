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
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "support/exact_reference.h"
#include "numbers/conversions.h"

namespace keldoran::numbers {
namespace {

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

class Real32Differential : public testing::Test {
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

TEST_F(Real32Differential, RandomTokensOverTheWholeRange) {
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
TEST_F(Real32Differential, TokensNearHalfwayPoints) {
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

TEST_F(Real32Differential, TokensNearTheRangeLimits) {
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
