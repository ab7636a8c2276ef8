// The shortest text that reads back as the same single-precision value: the
// worked values and the two layouts, then a sweep over bit patterns checked
// against the exact digit conversion: the text reads back as the value, its
// digits are the value's correctly rounded digits of that count, and one
// digit fewer does not read back.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "numbers/conversions.h"
#include "numbers/real32_shortest.h"
#include "numbers/shortest_powers.h"
#include "support/exact_reference.h"

namespace keldoran::numbers {
namespace {

std::string shortest(float value) {
  char out[shortest_text_capacity];
  return std::string(out, real32_to_shortest_text(value, out));
}

float read_back(const std::string& text) {
  const ParseResult<double> read = text_to_real64(text.data(), text.size());
  EXPECT_EQ(read.status, ParseStatus::parsed) << text;
  return static_cast<float>(read.value);
}

TEST(Real32ShortestText, WorkedValues) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"}, {-0.0f, "-0"}, {1.0f, "1"}, {-0.25f, "-0.25"}, {0.1f, "0.1"}, {0.3f, "0.3"},
      {1234.5f, "1234.5"}, {1234.6f, "1234.6"}, {16777216.0f, "16777216"}, {16777217.0f, "16777216"},
      {100000.0f, "100000"}, {1.0e15f, "1000000000000000"}, {1.0e16f, "1e+16"}, {0.0001f, "0.0001"},
      {0.00012345f, "0.00012345"}, {1.0e-5f, "1e-05"}, {-3.0e-7f, "-3e-07"},
      {FLT_MAX, "3.4028235e+38"}, {FLT_MIN, "1.1754944e-38"}, {FLT_TRUE_MIN, "1e-45"},
      {-FLT_TRUE_MIN, "-1e-45"}, {123456789.0f, "123456790"}, {1.17549421e-38f, "1.1754942e-38"},
      {inf, "inf"}, {-inf, "-inf"}, {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortest(c.value), c.text) << std::hexfloat << c.value;
}

// Eight digits or fewer in the positional layout are stored as whole words:
// the point after each count of whole digits, leading zeros after the point,
// zeros past the digits, and a sign before all. Nothing is written past the
// room the header promises.
TEST(Real32ShortestText, PositionalLayoutsAtTheEdgesOfAWord) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {1.2345678f, "1.2345678"},         {12.345678f, "12.345678"},
      {123456.78f, "123456.78"},         {1234567.5f, "1234567.5"},
      {-1234567.5f, "-1234567.5"},       {0.00012345678f, "0.00012345678"},
      {-0.0012345678f, "-0.0012345678"}, {0.0001f, "0.0001"},
      {12345678.0f, "12345678"},         {1.0e7f, "10000000"},
      {3.0e15f, "3000000000000000"},     {8589934600.0f, "8589935000"},
      {99999999.0f, "100000000"},        {1.5f, "1.5"},
  };
  for (const auto& c : cases) {
    char out[shortest_text_capacity + 8];
    std::memset(out, '#', sizeof out);
    const std::size_t length = real32_to_shortest_text(c.value, out);
    EXPECT_EQ(std::string(out, length), c.text) << std::hexfloat << c.value;
    EXPECT_EQ(std::string(out + shortest_text_capacity, 8), "########") << c.text;
  }
}

// The decimal exponent and digits of a finite text in either layout.
struct Decimal {
  std::string digits;
  int exponent;  // of the first digit
};

Decimal decimal_of(const std::string& text) {
  Decimal d{"", 0};
  int point = -1, exponent = 0, leading_zeros = 0;
  std::size_t i = text[0] == '-' ? 1 : 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      point = static_cast<int>(d.digits.size()) + leading_zeros;
    } else if (text[i] == '0' && d.digits.empty()) {
      ++leading_zeros;
    } else {
      d.digits += text[i];
    }
  }
  if (i < text.size()) exponent = std::stoi(text.substr(i + 1));
  const int whole = point < 0 ? static_cast<int>(d.digits.size()) + leading_zeros : point;
  d.exponent = exponent + whole - leading_zeros - 1;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();  // 16777216's zeros are digits
  return d;
}

TEST(Real32ShortestText, ReadsBackWithTheFewestCorrectlyRoundedDigits) {
  // Every 65 537th bit pattern: all exponents, subnormals and both signs.
  for (std::uint64_t bits = 1; bits < 0xFFFFFFFFull; bits += 65537) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (!std::isfinite(value) || value == 0.0f) continue;
    const std::string text = shortest(value);
    ASSERT_EQ(read_back(text), value) << text;
    const Decimal d = decimal_of(text);
    const int n = static_cast<int>(d.digits.size());
    const DigitString exact = real32_to_digits(value, n);
    std::string exact_digits(exact.digits, static_cast<std::size_t>(exact.length));
    while (exact_digits.size() > 1 && exact_digits.back() == '0') exact_digits.pop_back();
    ASSERT_EQ(d.digits, exact_digits) << text;
    ASSERT_EQ(d.exponent, exact.exponent - 1) << text;
    if (n > 1) {
      const DigitString fewer = real32_to_digits(value, n - 1);
      const std::string fewer_text = (value < 0 ? "-0." : "0.") + std::string(fewer.digits, fewer.length) + "e" +
                                     std::to_string(fewer.exponent);
      ASSERT_NE(read_back(fewer_text), value) << text << " vs " << fewer_text;
    }
  }
}

// Each entry of the search's table: r = floor(log2(10^-k)) and
// g = floor(10^-k * 2^(62 - r)) + 1, both sides of each inequality scaled to
// natural numbers.
TEST(Real32ShortestText, PowersOfTheSearchAreExact) {
  using reference::Natural;
  for (int k = shortest_k_min; k <= shortest_k_max; ++k) {
    const PowerOfTenFraction& p = shortest_power(k);
    const int e = -k;
    // 2^r <= 10^e < 2^(r + 1), times 2^-r and 10^-e where they are negative.
    const Natural ten = Natural::power_of_ten(e > 0 ? e : 0), ten_moved = Natural::power_of_ten(e < 0 ? -e : 0);
    const auto two = [](int n) { return Natural::power_of_two(n > 0 ? n : 0); };
    EXPECT_FALSE(ten * two(-p.r) < two(p.r) * ten_moved) << "10^" << e;
    EXPECT_TRUE(ten * two(-p.r - 1) < two(p.r + 1) * ten_moved) << "10^" << e;
    // g - 1 <= 10^e 2^(62 - r) < g.
    const Natural scaled = ten * two(62 - p.r), unit = ten_moved * two(p.r - 62);
    EXPECT_FALSE(scaled < Natural(p.g - 1) * unit) << "10^" << e;
    EXPECT_TRUE(scaled < Natural(p.g) * unit) << "10^" << e;
  }
}

}  // namespace
}  // namespace keldoran::numbers
