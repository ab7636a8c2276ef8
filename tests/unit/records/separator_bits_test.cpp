// The separator bits of 64 characters, the fast reader's view of a record
// or of a buffer of whole lines: blanks and tabs separate values, and over
// lines so do line feeds and a carriage return just before a line feed; a
// carriage return anywhere else is a character of the record, as is
// anything else but a comma. Random text of those characters (the 64th
// one's neighbour included, which only the lookahead sees) against the same
// rules applied one character at a time.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "records/internal/separator_bits.h"

namespace keldoran::records {
namespace {

SeparatorBits one_at_a_time(const std::string& text, std::size_t n, bool line_ends) {
  SeparatorBits bits;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    const bool line_end = line_ends && (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n'));
    if (c == ' ' || c == '\t' || line_end) bits.blanks |= std::uint64_t{1} << i;
    if (c == ',') bits.commas |= std::uint64_t{1} << i;
    if (line_ends && c == '\n') bits.feeds |= std::uint64_t{1} << i;
  }
  return bits;
}

template <bool line_ends>
void check_random_text() {
  std::mt19937 random(64);
  const char alphabet[] = {' ', '\t', '\r', '\n', ',', '1', 'E', '\x1A'};
  for (int round = 0; round < 20000; ++round) {
    // Up to 64 characters and what may be looked at after them: nothing, or
    // more; fewer than 64 readable take the one-at-a-time way.
    std::string text(round % 4 == 0 ? 1 + random() % 63 : 64 + random() % 3, ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    const std::size_t most = text.size() < 64 ? text.size() : 64;
    const std::size_t n = round % 2 == 0 ? most : 1 + random() % most;
    const SeparatorBits got = separator_bits<line_ends>(text.data(), n, text.data() + text.size());
    const SeparatorBits expected = one_at_a_time(text, n, line_ends);
    const std::uint64_t used = ~std::uint64_t{0} >> (64 - n);
    ASSERT_EQ(got.blanks & used, expected.blanks) << text;
    ASSERT_EQ(got.commas & used, expected.commas) << text;
    ASSERT_EQ(got.feeds & used, expected.feeds) << text;
  }
}

TEST(SeparatorBits, BlanksAndCommasOfOneRecord) { check_random_text<false>(); }
TEST(SeparatorBits, BlanksLineEndsAndCommasOverLines) { check_random_text<true>(); }

// The AVX2 reading of 64 characters over lines gives every bit the SSE2 one
// does, the carriage return before the 65th character's line feed too.
TEST(SeparatorBits, WithAvx2AsWithout) {
#if KELDORAN_AVX2_READINGS
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 random(65);
  const char alphabet[] = {' ', '\t', '\r', '\n', ',', '1', 'E', '\0'};
  for (int round = 0; round < 20000; ++round) {
    std::string text(64 + random() % 3, ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    const SeparatorBits got = separator_bits_avx2(text.data(), text.data() + text.size());
    const SeparatorBits expected = separator_bits<true>(text.data(), 64, text.data() + text.size());
    ASSERT_EQ(got.blanks, expected.blanks) << text;
    ASSERT_EQ(got.commas, expected.commas) << text;
    ASSERT_EQ(got.feeds, expected.feeds) << text;
  }
#else
  GTEST_SKIP() << "no AVX2 readings in this build";
#endif
}

}  // namespace
}  // namespace keldoran::records
