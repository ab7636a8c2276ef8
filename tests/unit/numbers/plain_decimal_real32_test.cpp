// The plain-decimal reading must take exactly the runs "[sign] digits
// [. digits]" of up to eight characters after the sign (a digit, fewer than
// eight before the point), each to the value text_to_real32 and the short
// forms give it, and two at a time just as one at a time: with vector
// registers the pair is read by other instructions than the single run,
// which is the portable way.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "numbers/conversions.h"
#include "numbers/plain_decimal_real32.h"
#include "numbers/short_real32.h"

namespace keldoran::numbers {
namespace {

// A run with readable characters either side of it: the eight before its
// end may reach before its start. The characters around are digits, so
// that a run read wider than its length would show in its value.
struct Placed {
  explicit Placed(const std::string& run, char around = '7') : text(std::string(8, around) + run + std::string(16, around)) {}
  const char* run() const { return text.data() + 8; }
  std::string text;
};

std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }

// What the single reading gives: taken, and the value's bits.
struct Taken {
  bool taken = false;
  std::uint32_t bits = 0;
};

Taken take_single(const std::string& run) {
  const Placed placed(run);
  const ShortReal32 got = take_plain_decimal_real32(placed.run(), static_cast<int>(run.size()));
  if (got.end == nullptr) return {};
  EXPECT_EQ(got.end, placed.run() + run.size()) << run;
  return {true, bits_of(got.value)};
}

// The pair a, b must be taken just when both are, to their single values.
void expect_pair_as_singles(const std::string& a, const std::string& b) {
  SCOPED_TRACE("[" + a + "][" + b + "]");
  const std::string text = std::string(8, '5') + a + "," + b + std::string(16, '5');
  const char* const first = text.data() + 8;
  const char* const second = first + a.size() + 1;
  float out[2] = {-1.0f, -1.0f};
  const bool both = take_two_plain_decimals(first, static_cast<int>(a.size()), second, static_cast<int>(b.size()), out);
  const Taken one = take_single(a);
  const Taken two = take_single(b);
  ASSERT_EQ(both, one.taken && two.taken);
  if (!both) {
    EXPECT_EQ(bits_of(out[0]), bits_of(-1.0f));  // nothing stored
    EXPECT_EQ(bits_of(out[1]), bits_of(-1.0f));
    return;
  }
  EXPECT_EQ(bits_of(out[0]), one.bits);
  EXPECT_EQ(bits_of(out[1]), two.bits);
}

// A taken run has the value of the general conversion and of the short
// forms, which end it at the same place.
void expect_as_general(const std::string& run, std::uint32_t bits) {
  const ParseResult<float> general = text_to_real32(run.data(), run.size());
  ASSERT_EQ(general.status, ParseStatus::parsed) << run;
  EXPECT_EQ(bits, bits_of(general.value)) << run;
  const std::string text = run + "," + std::string(16, '7');
  const ShortReal32 short_form = take_short_real32_at(text.data(), text.data() + text.size(), text.data() + text.size());
  ASSERT_NE(short_form.end, nullptr) << run;
  EXPECT_EQ(short_form.end, text.data() + run.size()) << run;
  EXPECT_EQ(bits, bits_of(short_form.value)) << run;
}

TEST(PlainDecimalReal32, TakesPlainDecimalsAndLeavesTheRest) {
  const struct {
    const char* run;
    bool taken;
  } cases[] = {
      // What scripts and spreadsheets write.
      {"817.7", true}, {"-0.03935", true}, {"0.003993", true}, {"878", true}, {"+5", true}, {"-1.2", true},
      // Zeros keep the mantissa's sign.
      {"0", true}, {"-0", true}, {"-0.000", true}, {"+0.0", true},
      // The point first, last, and the widest runs taken.
      {".5", true}, {"-.5", true}, {"7.", true}, {"1234567", true}, {"1234567.", true}, {".1234567", true},
      {"-9999999.", true}, {".9999999", true}, {"0.000001", true}, {"16777.21", true}, {"9.999999", true},
      // Not plain, or past the limits: left to the short forms.
      {"0.0000001", false}, {"1677721.7", false}, {"12345678", false}, {"16777217", false}, {"0.00012345", false}, {"123456789", false}, {"-12345678", false},
      {".", false}, {"-", false}, {"+", false}, {"-.", false}, {"", false}, {"1.2.3", false}, {"..5", false},
      {"1-2", false}, {"--1", false}, {"+-1", false}, {"1e5", false}, {"1.5E+00", false}, {"12a", false},
      {"RF1001", false}, {"2*7", false}, {"1,5", false}, {"1/", false}, {"'1'", false}, {"1 2", false},
      {"\xb1" "1", false}, {"1\xb9", false}, {"1:", false}, {"/1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    const Taken got = take_single(c.run);
    ASSERT_EQ(got.taken, c.taken);
    if (got.taken) expect_as_general(c.run, got.bits);
    for (const auto& other : {"2.5", "-0.001", "x"}) {
      expect_pair_as_singles(c.run, other);
      expect_pair_as_singles(other, c.run);
    }
  }
}

// Random runs, mostly plain and of every length and point position, some
// with a character that spoils them: the single reading agrees with the
// general conversion, and pairs with singles.
TEST(PlainDecimalReal32, AgreesWithTheGeneralConversionOnRandomRuns) {
  std::mt19937 random(20261215);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto random_run = [&] {
    std::string run = pick(3) == 0 ? "-" : (pick(8) == 0 ? "+" : "");
    const int digits = pick(10);
    const int point = pick(3) == 0 ? -1 : pick(digits + 1);
    for (int i = 0; i <= digits; ++i) {
      if (i == point) run += '.';
      if (i < digits) run += static_cast<char>('0' + pick(10));
    }
    if (pick(12) == 0 && !run.empty()) run[static_cast<std::size_t>(pick(static_cast<int>(run.size())))] = "x.+-e/ 9"[pick(8)];
    return run;
  };
  int taken = 0;
  std::string previous = "1";
  for (int round = 0; round < 100000; ++round) {
    const std::string run = random_run();
    if (run.empty()) continue;
    SCOPED_TRACE(run);
    const Taken got = take_single(run);
    if (got.taken) {
      ++taken;
      expect_as_general(run, got.bits);
    }
    expect_pair_as_singles(previous, run);
    previous = run;
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_GT(taken, 30000);  // the comparison ran often enough to mean something
}

}  // namespace
}  // namespace keldoran::numbers
