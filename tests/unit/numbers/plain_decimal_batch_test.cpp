// Plain decimals read many at a time must be taken and refused exactly as
// take_plain_decimal_real32 takes and refuses each alone, to the same
// values, stopping at the first refused: runs of every length and kind, in
// batches of every size, so that each run falls in each lane of a step of
// two, of four and of eight.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numbers/plain_decimal_batch.h"
#include "numbers/plain_decimal_real32.h"
#include "records/internal/four_at_a_time.h"

namespace keldoran::numbers {
namespace {

std::string random_run(std::mt19937_64& random) {
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  static const char* const odd[] = {"12345678", "1234567.", ".1234567", "1.2.3", ".", "-", "+", "-.", "1e5",
                                    "1 2",      "12a",      "+7.5",     "-0",    "0.", "-.5", "99999999", "-1234567.8",
                                    "1234.5678", "0.0000001", "--1", "1-", "/5", ":", "1,5"};
  if (pick(4) == 0) return odd[pick(sizeof odd / sizeof odd[0])];
  std::string run = pick(3) == 0 ? "-" : "";
  const unsigned digits = 1 + pick(8);
  const unsigned point = pick(digits + 2);  // digits + 1: no point
  for (unsigned d = 0; d <= digits; ++d) {
    if (d == point) run += '.';
    if (d < digits) run += static_cast<char>('0' + pick(10));
  }
  return run;
}

TEST(PlainDecimalBatch, TakesAndRefusesAsOneAtATime) {
  std::mt19937_64 random(20270105);
  for (int round = 0; round < 20000; ++round) {
    const std::size_t count = 1 + random() % 20;
    // The runs between commas, the first after a comma too; eight
    // characters before it and sixteen after the last that the readings
    // may look at.
    std::string text = "77777777,";
    std::vector<std::size_t> commas = {text.size() - 1};
    for (std::size_t i = 0; i < count; ++i) {
      text += random_run(random) + ",";
      commas.push_back(text.size() - 1);
    }
    text += std::string(16, '7');
    std::vector<const char*> bounds;
    for (const std::size_t comma : commas) bounds.push_back(text.data() + comma);

    std::vector<std::uint32_t> expected;
    for (std::size_t i = 0; i < count; ++i) {
      const ShortReal32 value = take_plain_decimal_real32(bounds[i] + 1, static_cast<int>(bounds[i + 1] - bounds[i] - 1));
      if (value.end == nullptr) break;
      expected.push_back(std::bit_cast<std::uint32_t>(value.value));
    }
    auto check = [&](auto take, const char* name) {
      std::vector<float> out(count, 99.0f);
      const std::size_t taken = take(bounds.data(), count, out.data());
      ASSERT_EQ(taken, expected.size()) << name << ": " << text;
      for (std::size_t i = 0; i < taken; ++i) ASSERT_EQ(std::bit_cast<std::uint32_t>(out[i]), expected[i]) << name << ": " << text;
    };
    check(take_plain_decimals, "two at a time");
#if KELDORAN_PLAIN_DECIMAL_AVX2
    if (__builtin_cpu_supports("avx2")) check(take_plain_decimals_avx2, "four at a time");
#endif
#if KELDORAN_PLAIN_DECIMAL_AVX512
    if (records::reads_eight_at_a_time()) {
      check(take_plain_decimals_avx512, "eight at a time");
    }
#endif
  }
}

}  // namespace
}  // namespace keldoran::numbers
