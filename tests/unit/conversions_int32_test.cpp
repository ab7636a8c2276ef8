// Integer values from text: blanks, signs, limits and rejections.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "numbers/conversions.h"

namespace keldoran::numbers {
namespace {

// Runs text_to_int32 over tables of texts, each with its blank mode, expected status and value.
// One parameterised test serves three tables: limits, blanks and rejections.
struct IntCase {
  std::string text;
  BlankMode mode;
  ParseStatus status;
  std::int32_t value;  // when parsed
};

// GoogleTest finds this by the argument's namespace, so it must stay beside IntCase. The quotes
// make leading and trailing blanks visible in a failure.
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextToInt32 : public testing::TestWithParam<IntCase> {};

TEST_P(TextToInt32, GivesValueOrRejection) {
  const IntCase& c = GetParam();
  const ParseResult<std::int32_t> r = text_to_int32(c.text.data(), c.text.size(), c.mode);
  ASSERT_EQ(r.status, c.status);
  // A rejected text has no value to compare; the 0 in those rows is never looked at.
  if (c.status == ParseStatus::parsed) {
    EXPECT_EQ(r.value, c.value);
  }
}

constexpr auto ignored = BlankMode::blanks_ignored;
constexpr auto zero = BlankMode::blanks_zero;
constexpr auto parsed = ParseStatus::parsed;
constexpr auto bad = ParseStatus::bad_character;
constexpr auto range = ParseStatus::out_of_range;

// The magnitude 2147483648 fits only with a minus sign. Leading zeros do not count toward the
// range, however many there are.
INSTANTIATE_TEST_SUITE_P(Limits, TextToInt32, testing::Values(
    IntCase{"2147483647", ignored, parsed, 2147483647},
    IntCase{"2147483648", ignored, range, 0},
    IntCase{"-2147483648", ignored, parsed, INT32_MIN},
    IntCase{"-2147483649", ignored, range, 0},
    IntCase{"000000000000000000000000000042", ignored, parsed, 42},
    IntCase{"-0000000000000000000000002147483648", ignored, parsed, INT32_MIN},
    IntCase{"99999999999999999999999999999999", ignored, range, 0},
    IntCase{"+5", ignored, parsed, 5},
    IntCase{"-007", ignored, parsed, -7}));

// With blanks as zeros, "1 2" and four trailing blanks read as 1020000, while blanks before the
// first digit add nothing. Blank text, empty text or a lone sign is 0. In the last row the
// trailing blank makes 2147483650, just past the limit.
INSTANTIATE_TEST_SUITE_P(Blanks, TextToInt32, testing::Values(
    IntCase{"   1 2    ", ignored, parsed, 12},
    IntCase{"   1 2    ", zero, parsed, 1020000},
    IntCase{" -   7    ", ignored, parsed, -7},
    IntCase{" -   7    ", zero, parsed, -70000},
    IntCase{"          ", ignored, parsed, 0},
    IntCase{"          ", zero, parsed, 0},
    IntCase{"", ignored, parsed, 0},
    IntCase{"    -     ", ignored, parsed, 0},
    IntCase{"+", zero, parsed, 0},
    // Blanks that become zeros count toward the range.
    IntCase{"214748365 ", zero, range, 0}));

// A tab is no blank in either mode, even at the ends. A sign may stand only once and before the
// digits, and a point or exponent letter is refused even where the value would be whole, as in
// "1.0".
INSTANTIATE_TEST_SUITE_P(Rejections, TextToInt32, testing::Values(
    IntCase{"1.0", ignored, bad, 0},
    IntCase{"1E2", ignored, bad, 0},
    IntCase{"12-", ignored, bad, 0},
    IntCase{"1-2", ignored, bad, 0},
    IntCase{"+-1", ignored, bad, 0},
    IntCase{"--1", ignored, bad, 0},
    IntCase{"\t12", ignored, bad, 0},
    IntCase{"12\t", ignored, bad, 0},
    IntCase{"1\t2", zero, bad, 0},
    IntCase{"-\t", ignored, bad, 0},
    IntCase{"12a", ignored, bad, 0},
    IntCase{"1D", ignored, bad, 0}));

}  // namespace
}  // namespace keldoran::numbers
