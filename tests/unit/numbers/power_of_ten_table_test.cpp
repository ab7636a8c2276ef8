// The scale factors: each entry is the double nearest to its power of ten.
#include <gtest/gtest.h>

#include "support/exact_reference.h"
#include "numbers/power_of_ten_table.h"

namespace keldoran::numbers {
namespace {

// The power is kept as an exact ratio of two naturals, so the only rounding is the final one to
// double; 10^-3 goes in as 1/1000.
double nearest_to_power_of_ten(int n) {
  using reference::Natural;
  if (n >= 0) return reference::nearest_double({Natural::power_of_ten(n), Natural(1)});
  return reference::nearest_double({Natural(1), Natural::power_of_ten(-n)});
}

TEST(PowerOfTenTable, EveryEntryIsTheNearestDouble) {
  for (int n = power_of_ten_min; n <= power_of_ten_max; ++n) {
    EXPECT_EQ(power_of_ten(n), nearest_to_power_of_ten(n)) << "10^" << n;
  }
  EXPECT_EQ(power_of_ten_minus_66, nearest_to_power_of_ten(-66));
  EXPECT_EQ(power_of_ten_minus_85, nearest_to_power_of_ten(-85));
}

TEST(PowerOfTenTable, SmallPowersAreExact) {
  double p = 1.0;
  // Repeated multiplication is an exact reference here: 10^22 is 5^22 * 2^22 and 5^22 is below
  // 2^53. 10^23 no longer fits, so the loop stops at 22.
  for (int n = 0; n <= 22; ++n, p *= 10.0) EXPECT_EQ(power_of_ten(n), p) << "10^" << n;
}

}  // namespace
}  // namespace keldoran::numbers
