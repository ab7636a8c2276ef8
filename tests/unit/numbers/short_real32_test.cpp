// take_short_real32_at must take a token only when text_to_real32 gives the
// same value for it, must stop exactly at the token's end (a blank, tab,
// comma or the span's end, and over whole lines a line end), and must never
// take a character at or past the span's end, whatever lies there. It must also take the usual model-output
// and script-written forms, or the reader loses its speed.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "numbers/conversions.h"
#include "numbers/short_real32.h"
#include "numbers/short_real32_pair.h"
#include "records/internal/line_ends.h"

namespace keldoran::numbers {
namespace {

// The text in a heap block of exactly its size, so that the sanitizer
// build catches any look past `readable`.
class ExactText {
 public:
  explicit ExactText(const std::string& text) : size_(text.size()), bytes_(new char[text.size() + 1]) {
    std::memcpy(bytes_.get(), text.data(), text.size());
  }
  const char* begin() const { return bytes_.get(); }
  const char* at(std::size_t offset) const { return bytes_.get() + offset; }
  const char* readable() const { return bytes_.get() + size_; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

struct Outcome {
  bool taken = false;
  std::size_t length = 0;  // characters taken
  std::uint32_t bits = 0;
};

// The span is text[0, span_length); the rest of `text` lies past its end.
template <class Ends = SeparatorEnds>
Outcome take(const std::string& text, std::size_t span_length) {
  const ExactText exact(text);
  if (span_length == 0) return {};
  const ShortReal32 got = take_short_real32_at<Ends>(exact.begin(), exact.at(span_length), exact.readable());
  if (got.end == nullptr) return {};
  return {true, static_cast<std::size_t>(got.end - exact.begin()), std::bit_cast<std::uint32_t>(got.value)};
}

std::uint32_t reference_bits(const std::string& token) {
  const ParseResult<float> parsed = text_to_real32(token.data(), token.size());
  EXPECT_EQ(parsed.status, ParseStatus::parsed) << token;
  return std::bit_cast<std::uint32_t>(parsed.value);
}

struct FormCase {
  const char* text;        // token and what follows it
  std::size_t span;        // the span's length; the rest lies past its end
  std::size_t taken;       // characters taken, 0 for not taken
};

// Where the span allows, each case also runs with sixteen more characters
// of the record after it, so that the word-at-a-time readings are the ones
// tried.
TEST(ShortReal32, TakesTheUsualFormsAndLeavesTheRest) {
  const FormCase cases[] = {
      // The fifteen-column form, its signs, its zero and its ends.
      {"0.1234568E+02", 13, 13},
      {"-0.1234568E+02 ", 15, 14},
      {"+9.9999999E-05\t", 15, 14},
      {"0.0000000E+00", 13, 13},
      {"-0.0000000E+00", 14, 14},
      {"0.3402823E+39", 13, 13},
      {"0.1234568e+02", 13, 13},
      {"0.1234568D+02", 13, 13},
      {"0.1234568q-02", 13, 13},
      {"-0.1234568E+02,0.5", 18, 14},
      {"0.12345E+02,", 12, 11},
      // Other numbers of digits, other spellings.
      {"0.12345E+02", 11, 11},
      {"1.5E+00", 7, 7},
      {"12.5", 4, 4},
      {"-3.25E-4", 8, 8},
      {".5", 2, 2},
      {"7.", 2, 2},
      {"1E5", 3, 3},
      {"1d5", 3, 3},
      {"12.5,7", 6, 4},
      {"7, 8", 4, 1},
      {"0.5E5", 5, 5},
      {"1234.56789", 10, 10},
      // Zeros whatever their exponent, inside the table's reach or not.
      {"0e-99", 5, 5},
      {"-0.0D+99", 8, 8},
      {"0.0E+150", 8, 8},
      {"12345678.", 9, 0},
      {"123456789", 9, 0},
      {"1.23456789", 10, 0},
      // What the general way must see: overflow, values outside the normal
      // range, bad endings (a slash, an asterisk, a letter), no digits.
      {"0.1234568E+02x", 14, 0},
      {"0.1234568E+02/", 14, 0},
      {"0.1234568D+02*", 14, 0},
      {"12.5/", 5, 0},
      {"2*7", 3, 0},
      {"0.1234568F+02", 13, 0},
      {"0.1234568E+0", 12, 12},
      {"0.1234568E+002", 14, 14},
      {"0.1234568E+00002", 16, 0},
      {"1.5-3", 5, 0},
      {"0.1234568E+40", 13, 0},
      {"0.1175494E-37", 13, 0},
      {"0.1234568E-40", 13, 0},
      {"1E+00001", 8, 0},
      {"1E", 2, 0},
      {"1.5E+", 5, 0},
      {"7d-,", 4, 0},
      {".", 1, 0},
      {"-", 1, 0},
      {"E5", 2, 0},
      {"", 0, 0},
  };
  // A span of whole lines reads the same.
  for (const FormCase& c : cases) {
    const std::string text = c.text;
    for (const std::string& after : {std::string(), std::string("\r\n 0.1234567E+01 9")}) {
      SCOPED_TRACE("[" + text + "] then [" + after + "]");
      for (const Outcome got : {take(text + after, c.span), take<records::LineEnds>(text + after, c.span)}) {
        EXPECT_EQ(got.taken, c.taken > 0);
        if (!got.taken || c.taken == 0) continue;
        EXPECT_EQ(got.length, c.taken);
        EXPECT_EQ(got.bits, reference_bits(text.substr(0, c.taken)));
      }
    }
  }
}

// Over whole lines a token also ends at a line feed, or at a carriage
// return just before one; a carriage return elsewhere is the record's own
// character, which no number may end at.
TEST(ShortReal32, EndsAtLineEndsOverWholeLines) {
  const FormCase cases[] = {
      {"0.1234568E+02\n1", 15, 13},   {"-0.1234568E+02\r\n1", 17, 14}, {"0.1234568E+02\r1", 15, 0},
      {"0.1234568E+02\r\r\n", 16, 0}, {"12.5\n7", 6, 4},                 {"-3.25E-4\r\n", 10, 8},
      {"7\r\n", 3, 1},                {"1.5D+00\r", 8, 0},               {"1.5\r,", 5, 0},
      {"0.12345E+02\r\n", 13, 11},    {"1.5\r", 4, 0},
  };
  // Without characters after the span, the character-by-character reading
  // is the one tried.
  for (const FormCase& c : cases) {
    for (const std::string& after : {std::string(), std::string(" 0.1234567E+01 9 0.1234567E+01")}) {
      const std::string text = std::string(c.text) + after;
      SCOPED_TRACE("[" + text + "]");
      const Outcome got = take<records::LineEnds>(text, c.span);
      EXPECT_EQ(got.taken, c.taken > 0);
      if (!got.taken || c.taken == 0) continue;
      EXPECT_EQ(got.length, c.taken);
      EXPECT_EQ(got.bits, reference_bits(text.substr(0, c.taken)));
    }
  }
}

// Characters past the span's end are looked at, never taken: a span that
// ends inside what would be a longer token is the token cut there.
TEST(ShortReal32, NeverTakesPastTheSpanEnd) {
  const std::string text = "0.1234568E+02 0.1234568E+02";
  for (std::size_t span = 0; span <= 13; ++span) {
    SCOPED_TRACE(span);
    const Outcome got = take(text, span);
    if (!got.taken) continue;
    EXPECT_LE(got.length, span);
    EXPECT_EQ(got.bits, reference_bits(text.substr(0, got.length)));
  }
  // The record's end right after the point, the letter or the sign.
  EXPECT_FALSE(take("0.1234568E+02", 11).taken);
  EXPECT_FALSE(take("0.1234568E+02", 10).taken);
  EXPECT_EQ(take("0.1234568E+02", 9).length, 9u);
}

// Random tokens in the shapes the reader meets, followed by random
// endings and random characters past the span: whatever is taken must be
// the whole token with text_to_real32's value.
template <class Ends>
void check_random_tokens() {
  std::mt19937_64 random(20261213);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + pick(10));
    return s;
  };
  // None of these could continue the token.
  const char* const endings[] = {"", " ", "\t", ",", "x", "/", "*", "(", "'", "\r", "\n", "\r\n"};
  // Line ends come only in spans of whole lines; within one record there
  // are none.
  const int ending_count = !Ends::separators_only ? 12 : 10;
  int taken = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string token = pick(3) == 0 ? "-" : (pick(8) == 0 ? "+" : "");
    if (pick(2) == 0) {
      // The fifteen-column form, sometimes with an odd character in it.
      token += digits(1) + "." + digits(7) + "EEEEEEeDq"[pick(9)] + (pick(2) == 0 ? "+" : "-") + digits(2);
      if (pick(20) == 0) token[static_cast<std::size_t>(pick(static_cast<int>(token.size())))] = "x.+-E0/"[pick(7)];
    } else {
      token += digits(pick(10));
      if (pick(4) != 0) token += "." + digits(pick(10));
      if (pick(3) != 0) {
        token += "EeDdQqF"[pick(7)];
        if (pick(3) != 0) token += pick(2) == 0 ? "+" : "-";
        token += digits(pick(6));
      }
    }
    const std::string ending = endings[pick(ending_count)];
    const std::string past = pick(2) == 0 ? "" : digits(pick(20));
    const std::string text = token + ending + past;
    SCOPED_TRACE("[" + token + "][" + ending + "][" + past + "]");
    const Outcome got = take<Ends>(text, token.size() + ending.size());
    if (!got.taken) continue;
    ++taken;
    // Only a blank, tab or comma, a line end or the span's end may end a
    // taken token.
    ASSERT_TRUE(ending.empty() || ending == " " || ending == "\t" || ending == "," || ending == "\n" ||
                ending == "\r\n");
    ASSERT_EQ(got.length, token.size());
    const ParseResult<float> reference = text_to_real32(token.data(), token.size());
    ASSERT_EQ(reference.status, ParseStatus::parsed);
    ASSERT_EQ(got.bits, std::bit_cast<std::uint32_t>(reference.value));
  }
  EXPECT_GT(taken, 10000);  // the check above ran often enough to mean something
}

TEST(ShortReal32, AgreesWithTheGeneralConversionOnRandomTokens) { check_random_tokens<SeparatorEnds>(); }
TEST(ShortReal32, AgreesWithTheGeneralConversionOnRandomTokensOverLines) { check_random_tokens<records::LineEnds>(); }

// Every fifteen-column value that is zero or normal is taken, with or
// without characters after it.
TEST(ShortReal32, TakesEveryFifteenColumnValueInRange) {
  std::mt19937_64 random(7);
  for (int round = 0; round < 100000; ++round) {
    char token[32];
    const int exponent = static_cast<int>(random() % 75) - 37;
    std::snprintf(token, sizeof token, "%s%u.%07uE%+03d", random() % 2 ? "-" : "",
                  static_cast<unsigned>(random() % 10), static_cast<unsigned>(random() % 10000000), exponent);
    const std::string text = token;
    SCOPED_TRACE(text);
    const Outcome alone = take(text, text.size());
    const Outcome in_record = take(text + " 0.1234568E+02\r\n", text.size() + 1);
    const float value = std::bit_cast<float>(reference_bits(text));
    if (value != 0.0f && std::fabs(value) < FLT_MIN) continue;  // subnormal: the general way
    ASSERT_TRUE(alone.taken);
    ASSERT_TRUE(in_record.taken);
    ASSERT_EQ(in_record.length, text.size());
    ASSERT_EQ(in_record.bits, reference_bits(text));
  }
}

// Two tokens read at once: taken only when both are fifteen-column values
// that the one-at-a-time reading takes, and then with the same values (a
// zero's sign included).
template <class Ends>
void check_pairs() {
  std::mt19937_64 random(99);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  auto token = [&] {
    char text[32];
    // Zeros now and then, which the pair takes where the exponent is in
    // reach of the table.
    const bool zero = pick(8) == 0;
    std::snprintf(text, sizeof text, "%s%d.%07dE%c%02d", pick(3) == 0 ? "-" : "", zero ? 0 : pick(10),
                  zero ? 0 : pick(10000000), pick(2) == 0 ? '+' : '-', pick(zero ? 60 : 100));
    std::string s = text;
    // Now and then a character out of place, a sign or letter of another
    // kind, or a shorter field.
    if (pick(10) == 0) s[static_cast<std::size_t>(pick(static_cast<int>(s.size())))] = "x.+-Ee0 \t"[pick(9)];
    if (pick(20) == 0) s.erase(s.size() - 1);
    return s;
  };
  const char* const gaps[] = {" ", "  ", "\t", ",", " ,"};
  const char* const ends[] = {"", " ", "\t", "\r\n", "x"};
  int taken = 0;
  for (int round = 0; round < 100000; ++round) {
    const std::string first = token();
    const std::string second = token();
    const std::string gap = gaps[pick(5)];
    const std::string after = ends[pick(5)];
    // Sixteen characters must be readable from the second token on.
    const std::string past = pick(5) == 0 ? "" : " 0.1234568E+02 ";
    const std::string text = first + gap + second + after + past;
    SCOPED_TRACE("[" + text + "]");
    const ExactText exact(text);
    const char* const p2 = exact.at(first.size() + gap.size());
    // A record ends before its line end; whole lines run on to the end of
    // the text, the line end between them.
    const std::size_t second_end = first.size() + gap.size() + second.size();
    const char* const end = !Ends::separators_only ? exact.readable()
                                                        : exact.at(second_end + (after == "\r\n" ? 0 : after.size()));
    float values[2] = {99.0f, 99.0f};
    const char* const pair_end = take_two_fifteen_column<Ends>(exact.begin(), p2, end, exact.readable(), values);
    if (pair_end == nullptr) {
      EXPECT_EQ(values[0], 99.0f);
      continue;
    }
    ++taken;
    const ShortReal32 one = take_short_real32_at<Ends>(exact.begin(), end, exact.readable());
    const ShortReal32 two = take_short_real32_at<Ends>(p2, end, exact.readable());
    ASSERT_EQ(one.end, exact.at(first.size()));
    ASSERT_EQ(two.end, exact.at(first.size() + gap.size() + second.size()));
    ASSERT_EQ(pair_end, two.end);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(values[0]), std::bit_cast<std::uint32_t>(one.value));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(values[1]), std::bit_cast<std::uint32_t>(two.value));
  }
#if defined(__SSE2__)
  EXPECT_GT(taken, 2000);  // the check above ran often enough to mean something
#endif
}

TEST(ShortReal32, TwoAtOnceAgreeWithOneAtATime) { check_pairs<SeparatorEnds>(); }
TEST(ShortReal32, TwoAtOnceAgreeWithOneAtATimeOverLines) { check_pairs<records::LineEnds>(); }

}  // namespace
}  // namespace keldoran::numbers
