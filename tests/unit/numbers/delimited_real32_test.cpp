// The reading of a run of known length must take the usual forms, with a
// two-digit signed exponent or none, each to the value text_to_real32 gives
// it and ending where the short forms end it; and it must refuse the rest,
// whatever the characters past the run are.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "numbers/conversions.h"
#include "numbers/delimited_real32.h"
#include "numbers/short_real32.h"

namespace keldoran::numbers {
namespace {

// Without SSE2 the reading takes nothing, and the short forms read every run.
#if defined(__SSE2__)
constexpr bool reads_runs = true;
#else
constexpr bool reads_runs = false;
#endif

std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }

struct Taken {
  bool taken = false;
  std::uint32_t bits = 0;
};

// The run in a heap block that ends where the reading may look no further
// (p[16]), so that the sanitizer build catches a look past it; the
// characters after the run are `after`, digits by default, which a reading
// wider than the run would take in.
Taken take_run(const std::string& run, char after = '7') {
  const std::size_t size = std::max<std::size_t>(run.size(), 17);
  const std::unique_ptr<char[]> bytes(new char[size]);
  std::memset(bytes.get(), after, size);
  std::memcpy(bytes.get(), run.data(), run.size());
  const ShortReal32 got = take_delimited_real32(bytes.get(), static_cast<int>(run.size()));
  if (got.end == nullptr) return {};
  EXPECT_EQ(got.end, bytes.get() + run.size()) << run;
  return {true, bits_of(got.value)};
}

// A taken run has text_to_real32's value, and the short forms' end and value
// where they take it (they leave eight fraction digits to the general way).
void expect_as_general(const std::string& run, std::uint32_t bits) {
  const ParseResult<float> general = text_to_real32(run.data(), run.size());
  ASSERT_EQ(general.status, ParseStatus::parsed) << run;
  EXPECT_EQ(bits, bits_of(general.value)) << run;
  const std::string text = run + "," + std::string(17, '7');
  const ShortReal32 short_form = take_short_real32_at(text.data(), text.data() + text.size(), text.data() + text.size());
  if (short_form.end == nullptr) return;
  EXPECT_EQ(short_form.end, text.data() + run.size()) << run;
  EXPECT_EQ(bits, bits_of(short_form.value)) << run;
}

TEST(DelimitedReal32, TakesTheUsualFormsAndLeavesTheRest) {
  const struct {
    const char* run;
    bool taken;
  } cases[] = {
      // What programs and scripts write, every exponent letter.
      {"1.234568E+02", true}, {"-1.2346e+02", true}, {"1.23457D+02", true}, {"-1.235q+02", true},
      {"0.1234568E+03", true}, {"-0.1234568E-03", true}, {"1.5d-05", true}, {"2.5Q+00", true},
      {"-0.03935", true}, {"+123.457", true}, {"123", true}, {"-7", true}, {"0", true},
      // Zeros keep the mantissa's sign; past the scale's limits they too are
      // left to the short forms.
      {"-0", true}, {"-0.0000e+00", true}, {"0.0E-30", true}, {"-0.000D+01", true}, {"+0.", true},
      {"0.0E-99", false}, {"-0.000D+99", false},
      // The point first or last, the widest mantissas, no point.
      {".5E+01", true}, {"5.E+01", true}, {"-.5", true}, {"1234567.", true}, {".12345678", true},
      {"1234567.8E-07", true}, {"12345678E+00", false}, {"12345678", false}, {"1.2345678E+01", true},
      {"1.23456789E+01", false}, {"123456789", false}, {"0.00000001", false}, {".000000001", false},
      // The scale's limits: -37 <= e - F <= 30.
      {"1E+30", true}, {"1.0E+31", true}, {"1E+31", false}, {"9.9999999E+30", true}, {"1.0E-36", true},
      {"1.0E-37", false}, {"1E-37", true}, {"0.1E-36", true}, {"3.4E+38", false}, {"1.2E-38", false},
      // Exponents of other shapes: the short forms' to read.
      {"1E5", false}, {"1e+5", false}, {"1.5E05", false}, {"1.0E+100", false}, {"1.5E+005", false},
      {"1.5-03", false}, {"1E", false}, {"1.5E+", false}, {"1.5E-0", false}, {"E+05", false},
      {".E+05", false}, {"+E+05", false},
      // Not numbers, or not one.
      {"", false}, {"-", false}, {"+", false}, {".", false}, {"-.", false}, {"1.2.3", false},
      {"1.5E+0.", false}, {"1.5E+.5", false}, {"1.5EE+05", false}, {"1.5E++05", false},
      {"1.5E+-5", false}, {"1.5X+05", false}, {"1.5F+05", false}, {"1.5E+0x", false}, {"1.5E+05E", false},
      {"--1", false}, {"+-1", false}, {"1-2", false}, {"1+2", false}, {"RF1001", false}, {"'RF1001'", false},
      {"2*7", false}, {"1,5", false}, {"1/", false}, {"1 2", false}, {"1\t2", false}, {"1\r", false},
      {"1.5E+0\xb5", false}, {"\xb1" "1", false}, {"1:", false},
      {"1.5e+05 ", false}, {"12345678901234567", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    for (const char after : {'7', ' ', 'E', '.'}) {
      const Taken got = take_run(c.run, after);
      ASSERT_EQ(got.taken, c.taken && reads_runs) << "after '" << after << "'";
      if (got.taken) expect_as_general(c.run, got.bits);
    }
  }
  // A NUL within the run is no digit.
  EXPECT_FALSE(take_run(std::string("1\0", 2)).taken);
  EXPECT_FALSE(take_run(std::string("1.5E+\0" "5", 7)).taken);
}

// Random runs of the usual forms, of every digit count, point position,
// letter and sign, some spoilt by one character: whatever is taken has the
// general conversion's value, and the usual forms are taken.
TEST(DelimitedReal32, AgreesWithTheGeneralConversionOnRandomRuns) {
  std::mt19937 random(20270105);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int taken = 0;
  int usual = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string run = pick(3) == 0 ? "-" : (pick(6) == 0 ? "+" : "");
    const int digits = 1 + pick(9);
    const int point = pick(4) == 0 ? -1 : pick(digits + 1);
    for (int i = 0; i <= digits; ++i) {
      if (i == point) run += '.';
      if (i < digits) run += static_cast<char>('0' + (pick(3) == 0 ? 0 : pick(10)));
    }
    const bool exponent = pick(3) != 0;
    if (exponent) {
      run += "EeDdQq"[pick(6)];
      run += "+-"[pick(2)];
      run += static_cast<char>('0' + pick(pick(2) == 0 ? 10 : 4));
      run += static_cast<char>('0' + pick(10));
    }
    bool spoilt = false;
    if (pick(10) == 0) {
      run[static_cast<std::size_t>(pick(static_cast<int>(run.size())))] = "x.+-eE/ ,\r9"[pick(11)];
      spoilt = true;
    }
    SCOPED_TRACE(run);
    const Taken got = take_run(run);
    if (got.taken) {
      ++taken;
      expect_as_general(run, got.bits);
    } else if (reads_runs && !spoilt && digits <= 7 && point >= 0 && run.size() < 12 && !exponent) {
      ADD_FAILURE() << "a plain decimal was refused";
    }
    usual += !spoilt && digits <= 8;
    if (testing::Test::HasFailure()) return;
  }
  if (reads_runs) EXPECT_GT(taken, usual / 2);  // the comparison ran often enough to mean something
}

}  // namespace
}  // namespace keldoran::numbers
