// Runs of the short forms read many at a time must be taken and refused
// exactly as take_delimited_real32 takes and refuses each alone, to the
// same values, stopping at the first refused and leaving the items after it
// as they were: runs of every form, spoilt ones among them, between every
// separator, in batches of every size, so that each run falls in each lane
// of a step; whatever stands in the sixteen bytes before a run's end that
// are not its own must not count.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numbers/delimited_batch.h"
#include "numbers/delimited_real32.h"
#include "records/internal/four_at_a_time.h"

namespace keldoran::numbers {
namespace {

std::string random_run(std::mt19937_64& random) {
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  static const char* const odd[] = {
      "12345678",      "1234567.",     ".12345678",     "12345678E+00", "1.2345678E+01", "1.23456789E+01",
      "1E+30",         "1E+31",        "1.0E+31",       "1E-37",        "1.0E-37",       "0.1E-36",
      "9.9999999E+30", "0.0E-99",      "-0.000D+99",    "-0",           "+0.",           ".E+05",
      "+E+05",         "E+05",         "1E5",           "1.5E05",       "1.5E+005",      "1.5-03",
      "1.5E+",         "1.5E-0",       "1.5E+0.",       "1.5EE+05",     "1.5E++05",      "1.5X+05",
      "1.5E+05E",      "--1",          "+-1",           "1-2",          "1.2.3",         "-.",
      ".",             "-",            "+",             "RF1001",       "'RF1001'",      "2*7",
      "1/",            "1.5e+0\xb5",   "\xb1" "1",      "1:",           "5.E+01",        "-1234567.8E-07",
      "0.00000001",    "00000000.5",   "12345678.",     "1\r",          "1.5E+0\r",      "123456789012345678"};
  if (pick(5) == 0) return odd[pick(sizeof odd / sizeof odd[0])];
  std::string run = pick(3) == 0 ? "-" : (pick(6) == 0 ? "+" : "");
  const unsigned digits = 1 + pick(9);
  const unsigned point = pick(4) == 0 ? digits + 1 : pick(digits + 1);  // digits + 1: no point
  for (unsigned i = 0; i <= digits; ++i) {
    if (i == point) run += '.';
    if (i < digits) run += static_cast<char>('0' + (pick(3) == 0 ? 0 : pick(10)));
  }
  if (pick(3) != 0) {
    run += "EeDdQq"[pick(6)];
    run += "+-"[pick(2)];
    run += static_cast<char>('0' + pick(pick(2) == 0 ? 10 : 4));
    run += static_cast<char>('0' + pick(10));
  }
  if (pick(12) == 0) run[pick(static_cast<unsigned>(run.size()))] = "x.+-eE/\0\r9"[pick(10)];
  return run;
}

TEST(DelimitedBatch, TakesAndRefusesAsOneAtATime) {
#if KELDORAN_DELIMITED_AVX2
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937_64 random(20270106);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  const char* const separators[] = {" ", ",", "\t", "\n", " , ", "\r\n"};
  int taken_in_all = 0;
  for (int round = 0; round < 40000; ++round) {
    const std::size_t count = 1 + random() % 21;
    // Sixteen characters before the first run, of a form a reading that
    // looked at them would take in, and seventeen after the last that the
    // single reading may look at.
    std::string text = pick(2) == 0 ? "0123456789E+0123" : "1.5e+00.5--+9E-0";
    text += separators[pick(6)];
    std::vector<std::size_t> starts;
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < count; ++i) {
      starts.push_back(text.size());
      text += random_run(random);
      ends.push_back(text.size());
      text += separators[pick(6)];
    }
    text += std::string(17, '7');
    std::vector<const char*> start_at;
    std::vector<const char*> end_at;
    for (std::size_t i = 0; i < count; ++i) {
      start_at.push_back(text.data() + starts[i]);
      end_at.push_back(text.data() + ends[i]);
    }

    std::vector<std::uint32_t> expected;
    for (std::size_t i = 0; i < count; ++i) {
      const ShortReal32 value = take_delimited_real32(start_at[i], static_cast<int>(ends[i] - starts[i]));
      if (value.end == nullptr) break;
      expected.push_back(std::bit_cast<std::uint32_t>(value.value));
    }
    // Four a step: what is left of the last, fewer than four, is left.
    const std::size_t whole_steps = count - count % 4;
    const std::size_t expected_count = expected.size() < whole_steps ? expected.size() : whole_steps;
    SCOPED_TRACE(text);
    auto check = [&](auto take, const char* name) {
      std::vector<float> out(count, 99.0f);
      const std::size_t taken = take(start_at.data(), end_at.data(), count, out.data());
      ASSERT_EQ(taken, expected_count) << name;
      for (std::size_t i = 0; i < taken; ++i) ASSERT_EQ(std::bit_cast<std::uint32_t>(out[i]), expected[i]) << name << " " << i;
      for (std::size_t i = taken; i < count; ++i) ASSERT_EQ(out[i], 99.0f) << name << " " << i << " was changed";
      taken_in_all += static_cast<int>(taken);
    };
    check(take_delimited_runs_avx2, "four a step");
#if KELDORAN_DELIMITED_AVX512
    // Eight a step, then four: the same runs taken.
    if (records::reads_eight_at_a_time()) {
      check(take_delimited_runs_avx512, "eight a step");
    }
#endif
  }
  EXPECT_GT(taken_in_all, 20000);  // most steps were taken, not only refused
#else
  GTEST_SKIP() << "no AVX2 readings in this build";
#endif
}

}  // namespace
}  // namespace keldoran::numbers
