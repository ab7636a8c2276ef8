// The set length a file's own period numbers show.
#include "check/set_length.h"

#include <vector>

#include <gtest/gtest.h>

namespace keldoran::check {
namespace {

// Feeds period numbers to set_length_shown and compares the length it finds, where 0 means none
// can be told. The helper writes whole sets one after another: length 3 and two sets give 1 2 3 1
// 2 3.
std::vector<std::int32_t> sets_of(std::int32_t length, int sets) {
  std::vector<std::int32_t> numbers;
  for (int s = 0; s < sets; ++s) {
    for (std::int32_t p = 1; p <= length; ++p) numbers.push_back(p);
  }
  return numbers;
}

TEST(SetLengthTest, ReadsTheLengthFromNumbersThatStartAgain) {
  const struct {
    const char* title;
    std::vector<std::int32_t> numbers;
    long long records_in_file;
    int sets;
    std::int32_t length;
  } cases[] = {
      {"sets of 365 read as 450", sets_of(365, 2), 0, 2, 365},
      {"numbers that never start again: the file's records shared among the sets", sets_of(450, 1), 1460, 2, 730},
      {"records that do not share evenly", sets_of(450, 1), 1461, 2, 0},
      {"a number out of step", {1, 2, 3, 1, 5, 3}, 0, 2, 0},
      {"a period read as no value fits its place", {1, 2, unknown_period, 1, 2, 3}, 0, 2, 3},
      {"nothing read", {}, 0, 2, 0},
  };
  // Numbers that only climb to 450 leave the record count to decide: 1460 records in 2 sets give
  // 730, while 1461 leave a remainder and give 0.
  for (const auto& c : cases) EXPECT_EQ(set_length_shown(c.numbers, c.records_in_file, c.sets), c.length) << c.title;
}

}  // namespace
}  // namespace keldoran::check
