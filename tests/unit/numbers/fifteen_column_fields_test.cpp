// A line of ten fields of fifteen columns must be taken only when every
// field is of the form "  d.dddddddE+dd" or " -d.dddddddE-dd", each field to
// the value text_to_real32 gives its token, and refused whole otherwise,
// with nothing stored. The line lies in a block of exactly the characters
// the reading may look at, so that the sanitizer build catches any look
// beyond them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "numbers/conversions.h"
#include "numbers/fifteen_column_fields.h"
#include "records/internal/four_at_a_time.h"

namespace keldoran::numbers {
namespace {

constexpr std::size_t fields = 10;
constexpr std::size_t line_length = fields * fifteen_column_width;

struct LineRead {
  bool taken = false;
  std::uint32_t bits[fields] = {};
};

// The line and its line end; the three characters after the fields are
// all the reading may look at past them. Where the processor reads fields
// four or eight at a time too, those readings must take and give just the
// same.
LineRead read_line(const std::string& line) {
  const std::string text = line + "\r\nX";
  const std::unique_ptr<char[]> exact(new char[text.size()]);
  std::memcpy(exact.get(), text.data(), text.size());
  auto read_by = [&](auto take) {
    float values[fields];
    for (float& value : values) value = 99.0f;
    LineRead read;
    read.taken = take(exact.get(), values);
    for (std::size_t i = 0; i < fields; ++i) read.bits[i] = std::bit_cast<std::uint32_t>(values[i]);
    return read;
  };
  const LineRead read = read_by(take_fifteen_column_fields<fields>);
  [[maybe_unused]] auto expect_same = [&](auto take, const char* name) {
    const LineRead other = read_by(take);
    EXPECT_EQ(other.taken, read.taken) << name << ": " << line;
    for (std::size_t i = 0; i < fields; ++i) EXPECT_EQ(other.bits[i], read.bits[i]) << name << ": " << line << " field " << i;
  };
#if KELDORAN_AVX2_READINGS
  if (__builtin_cpu_supports("avx2")) expect_same(take_fifteen_column_fields_avx2<fields>, "four at a time");
#endif
#if KELDORAN_AVX512_READINGS
  if (records::reads_eight_at_a_time()) {
    expect_same(take_fifteen_column_fields_avx512<fields>, "eight at a time");
  }
#endif
  return read;
}

// Every field's value by the general conversion of its token, or false
// where one does not convert.
bool reference(const std::string& line, std::uint32_t* bits) {
  for (std::size_t i = 0; i < fields; ++i) {
    std::string token = line.substr(i * fifteen_column_width, fifteen_column_width);
    token.erase(0, token.find_first_not_of(' '));
    const ParseResult<float> parsed = text_to_real32(token.data(), token.size());
    if (parsed.status != ParseStatus::parsed) return false;
    bits[i] = std::bit_cast<std::uint32_t>(parsed.value);
  }
  return true;
}

std::string field(bool negative, unsigned lead, unsigned fraction, int exponent) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%u.%07uE%c%02d", negative ? " -" : "  ", lead, fraction,
                exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return text;
}

void expect_taken_as_reference(const std::string& line) {
  std::uint32_t expected[fields];
  ASSERT_TRUE(reference(line, expected)) << line;
  const LineRead read = read_line(line);
  ASSERT_TRUE(read.taken) << line;
  for (std::size_t i = 0; i < fields; ++i) EXPECT_EQ(read.bits[i], expected[i]) << line << " field " << i;
}

void expect_taken_as_reference_or_refused(const std::string& line) {
  std::uint32_t expected[fields];
  const LineRead read = read_line(line);
  if (!read.taken) return;
  ASSERT_TRUE(reference(line, expected)) << line;
  for (std::size_t i = 0; i < fields; ++i) EXPECT_EQ(read.bits[i], expected[i]) << line << " field " << i;
}

// The exponent of field i, whose last three columns are its sign and digits.
int exponent_of(const std::string& line, std::size_t i) {
  const char* const sign = line.data() + i * fifteen_column_width + 12;
  const int magnitude = (sign[1] - '0') * 10 + (sign[2] - '0');
  return *sign == '-' ? -magnitude : magnitude;
}

void expect_refused(const std::string& line) {
  const LineRead read = read_line(line);
  EXPECT_FALSE(read.taken) << line;
  for (const std::uint32_t bits : read.bits) ASSERT_EQ(bits, std::bit_cast<std::uint32_t>(99.0f)) << line;
}

TEST(FifteenColumnFields, TakesModelOutputLines) {
  // Signs, zeros of both signs, a leading digit other than 0, the
  // exponents at the ends of the reach taken without a range check, and
  // values whose rounding to single is a tie or near one.
  const std::string lines[] = {
      "  0.1234568E+02 -0.1234568E-02  0.0000000E+00 -0.0000000E+00  9.9999999E+37"
      " -1.0000000E-30  0.1677721E+08  0.1677722E+08  0.3355443E+08  0.5000000E+00",
      "  0.0000000E+37 -0.0000000E-30  0.9999999E+37  0.1000000E-29  0.3333333E+01"
      " -0.7000001E+01  0.1600000E+02 -0.8388609E+07  0.2147484E+10  0.1000000E+01",
  };
  for (const std::string& line : lines) {
    ASSERT_EQ(line.size(), line_length);
    expect_taken_as_reference(line);
  }
}

// Every character of every column of a good line replaced by every byte:
// where the byte belongs in that column the line is still taken, as the
// general conversion reads it; anywhere else it is refused whole.
TEST(FifteenColumnFields, RefusesALineWithAnyCharacterOutOfPlace) {
  std::string good;
  for (std::size_t i = 0; i < fields; ++i) good += field(i % 3 == 1, 0, (1234567 + 1111111 * i) % 10000000, static_cast<int>(i) - 4);
  auto belongs = [](std::size_t column, unsigned char c) {
    const bool digit = c >= '0' && c <= '9';
    switch (column) {
      case 0: return c == ' ';
      case 1: return c == ' ' || c == '-';
      case 3: return c == '.';
      case 11: return c == 'E';
      case 12: return c == '+' || c == '-';
      default: return digit;
    }
  };
  for (std::size_t at = 0; at < line_length; ++at) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      std::string line = good;
      line[at] = static_cast<char>(byte);
      if (!belongs(at % fifteen_column_width, static_cast<unsigned char>(byte))) {
        expect_refused(line);
      } else if (const int exponent = exponent_of(line, at / fifteen_column_width); exponent >= -30 && exponent <= 37) {
        expect_taken_as_reference(line);
      } else {
        expect_taken_as_reference_or_refused(line);
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Random lines over every exponent of two digits: taken wherever every
// exponent lies from -30 to 37, as the general conversion reads them;
// elsewhere taken as it reads them or refused.
TEST(FifteenColumnFields, ReadsRandomLinesAsTheGeneralConversion) {
  std::mt19937_64 random(20270105);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  for (int round = 0; round < 20000; ++round) {
    const bool wide = round % 4 == 0;  // exponents beyond the plain reach
    std::string line;
    bool within = true;
    for (std::size_t i = 0; i < fields; ++i) {
      const int exponent = wide ? static_cast<int>(pick(199)) - 99 : static_cast<int>(pick(68)) - 30;
      within = within && exponent >= -30 && exponent <= 37;
      line += field(pick(2) == 0, pick(8) == 0 ? pick(10) : 0, pick(8) == 0 ? 0 : pick(10000000), exponent);
    }
    std::uint32_t expected[fields];
    const bool converts = reference(line, expected);
    const LineRead read = read_line(line);
    if (within) {
      ASSERT_TRUE(read.taken) << line;
    }
    if (!read.taken) continue;
    ASSERT_TRUE(converts) << line;
    for (std::size_t i = 0; i < fields; ++i) ASSERT_EQ(read.bits[i], expected[i]) << line << " field " << i;
  }
}

}  // namespace
}  // namespace keldoran::numbers
