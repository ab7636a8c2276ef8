// The conversions' shared contract: the forms both precisions read alike,
// as one suite typed over single and double precision; and the
// floating-point environment the program computes in: round to nearest
// even, one rounding per single-precision operation, overflow to infinity
// without a trap, subnormals kept. Operands are volatile so that the
// arithmetic happens at run time under the build's real options.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numbers/conversions.h"

namespace keldoran::numbers {
namespace {

template <typename Real>
ParseResult<Real> convert(const std::string& text);

template <>
ParseResult<float> convert<float>(const std::string& text) {
  return text_to_real32(text.data(), text.size());
}

template <>
ParseResult<double> convert<double>(const std::string& text) {
  return text_to_real64(text.data(), text.size());
}

template <typename Real>
auto bits_of(Real value) {
  using Bits = std::conditional_t<sizeof(Real) == 4, std::uint32_t, std::uint64_t>;
  return std::bit_cast<Bits>(value);
}

// Every value here is exact in single precision, so both precisions must
// give it bit for bit; a zero keeps the sign of its mantissa.
struct SharedCase {
  std::string text;
  ParseStatus status;
  double value;
};

constexpr auto parsed = ParseStatus::parsed;
constexpr auto bad = ParseStatus::bad_character;

const SharedCase forms[] = {
    {"5", parsed, 5.0},       {"+5", parsed, 5.0},       {"-007", parsed, -7.0},    {"5.", parsed, 5.0},
    {".5", parsed, 0.5},      {"12.5", parsed, 12.5},    {"-12.5E+0", parsed, -12.5}, {"1E2", parsed, 100.0},
    {"1E5", parsed, 1e5},     {"1e+5", parsed, 1e5},     {"1D5", parsed, 1e5},      {"1E", parsed, 1.0},
    {"1E+", parsed, 1.0},     {"1.5+3", parsed, 1500.0}, {"1E2.5", bad, 0},         {"1+2-3", bad, 0},
    {"1E5-", bad, 0},         {"1E+-5", bad, 0},         {"1..5", bad, 0},          {"1 ", bad, 0},
    {" 1", bad, 0},           {"1\t", bad, 0},           {"1X", bad, 0},
};

const SharedCase zeros[] = {
    {"-0", parsed, -0.0},   {"-0.0", parsed, -0.0},   {"-0E5", parsed, -0.0},         {"-0.0E5", parsed, -0.0},
    {"0", parsed, 0.0},     {"+0.0", parsed, 0.0},    {"0E99999", parsed, 0.0},       {"-000.000E+99", parsed, -0.0},
};

template <typename Real>
class TextToReal : public testing::Test {
 protected:
  static void check(const SharedCase& c) {
    SCOPED_TRACE(c.text);
    const ParseResult<Real> r = convert<Real>(c.text);
    ASSERT_EQ(r.status, c.status);
    if (c.status == ParseStatus::parsed) {
      EXPECT_EQ(bits_of(r.value), bits_of(static_cast<Real>(c.value)));
    }
  }
};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(TextToReal, Precisions);

TYPED_TEST(TextToReal, AcceptsAndRejectsTheSameForms) {
  for (const SharedCase& c : forms) TestFixture::check(c);
}

TYPED_TEST(TextToReal, ZerosKeepTheSignOfTheirMantissa) {
  for (const SharedCase& c : zeros) TestFixture::check(c);
}

TEST(FloatEnvironment, SinglePrecisionSumsRoundOnceToNearestEven) {
  volatile float big = 16777216.0f;
  volatile float one = 1.0f;
  EXPECT_EQ(big + one, 16777216.0f);  // halfway: stays on the even value
  volatile float three = 3.0f;
  EXPECT_EQ(big + three, 16777220.0f);  // halfway the other way: up to even

  volatile float a = 0.1f;
  volatile float b = 0.2f;
  const float sum = a + b;
  EXPECT_EQ(sum, 0.3f);  // in double the sum would be 0.30000000447..., not 0.3f's neighbour
}

TEST(FloatEnvironment, OverflowGivesInfinityWithoutStopping) {
  volatile float v = 1E38f;
  float total = 0.0f;
  for (int i = 0; i < 4; ++i) total = total + v;
  EXPECT_EQ(total, std::numeric_limits<float>::infinity());
  volatile float inf = total;
  EXPECT_TRUE(std::isnan(inf - inf));
}

TEST(FloatEnvironment, SubnormalsAreNotFlushed) {
  volatile float smallest_normal = 0x1p-126f;
  volatile float half = 0.5f;
  const float subnormal = smallest_normal * half;
  EXPECT_EQ(subnormal, 0x1p-127f);
  volatile float tiny = 0x1p-149f;
  EXPECT_NE(tiny + tiny, 0.0f);
  EXPECT_EQ(tiny * 3.0f - tiny, 0x1p-148f);
  volatile float x = 0x1p-149f;
  EXPECT_EQ(x / 2.0f, 0.0f);  // halfway between 0 and 2^-149: to even, 0
}

}  // namespace
}  // namespace keldoran::numbers
