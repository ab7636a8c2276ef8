// Integer values from text: blanks, signs, limits and rejections.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "numbers/conversions.h"

namespace keldoran::numbers {
namespace {

struct IntCase {
  std::string text;
  ParseStatus status;
  // The rows that expect a rejection hold 0 here only as filler, since the test compares the value
  // for parsed rows alone.
  std::int32_t value;  // when parsed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of IntCase;
// the quotes make leading and trailing blanks visible in a failure message.
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextToInt32 : public testing::TestWithParam<IntCase> {};

TEST_P(TextToInt32, GivesValueOrRejection) {
  const IntCase& c = GetParam();
  const ParseResult<std::int32_t> r = text_to_int32(c.text.data(), c.text.size());
  // A wrong status ends the test here, so a value is never compared after a rejection.
  ASSERT_EQ(r.status, c.status);
  if (c.status == ParseStatus::parsed) {
    EXPECT_EQ(r.value, c.value);
  }
}

constexpr auto parsed = ParseStatus::parsed;
constexpr auto bad = ParseStatus::bad_character;
constexpr auto range = ParseStatus::out_of_range;

// The negative limit reaches one further than the positive. Leading zeros don't count toward the
// range, while thirty-two nines would overflow even a 64-bit accumulator.
INSTANTIATE_TEST_SUITE_P(Limits, TextToInt32, testing::Values(
    IntCase{"2147483647", parsed, 2147483647},
    IntCase{"2147483648", range, 0},
    IntCase{"-2147483648", parsed, INT32_MIN},
    IntCase{"-2147483649", range, 0},
    IntCase{"000000000000000000000000000042", parsed, 42},
    IntCase{"-0000000000000000000000002147483648", parsed, INT32_MIN},
    IntCase{"99999999999999999999999999999999", range, 0},
    IntCase{"+5", parsed, 5},
    IntCase{"-007", parsed, -7}));

// Blanks are skipped wherever they stand, so "1 2" is 12; text without digits, even a lone sign,
// is 0.
INSTANTIATE_TEST_SUITE_P(Blanks, TextToInt32, testing::Values(
    IntCase{"   1 2    ", parsed, 12},
    IntCase{" -   7    ", parsed, -7},
    IntCase{"          ", parsed, 0},
    IntCase{"", parsed, 0},
    IntCase{"    -     ", parsed, 0},
    IntCase{"+", parsed, 0},
    // Blanks between digits count for nothing toward the range.
    IntCase{"2 147 483 647", parsed, 2147483647},
    IntCase{"2 147 483 648", range, 0}));

// A tab is no blank, and a sign may come only once, before the digits.
INSTANTIATE_TEST_SUITE_P(Rejections, TextToInt32, testing::Values(
    IntCase{"1.0", bad, 0},
    IntCase{"1E2", bad, 0},
    IntCase{"12-", bad, 0},
    IntCase{"1-2", bad, 0},
    IntCase{"+-1", bad, 0},
    IntCase{"--1", bad, 0},
    IntCase{"\t12", bad, 0},
    IntCase{"12\t", bad, 0},
    IntCase{"1\t2", bad, 0},
    IntCase{"-\t", bad, 0},
    IntCase{"12a", bad, 0},
    IntCase{"1D", bad, 0}));

}  // namespace
}  // namespace keldoran::numbers
