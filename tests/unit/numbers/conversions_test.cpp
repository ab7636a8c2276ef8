// The floating-point environment the program computes in: round to nearest
// even, one rounding per single-precision operation, overflow to infinity
// without a trap, subnormals kept. Operands are volatile so that the
// arithmetic happens at run time under the build's real options.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FloatEnvironment, SinglePrecisionSumsRoundOnceToNearestEven) {
  volatile float big = 16777216.0f;
  volatile float one = 1.0f;
  EXPECT_EQ(big + one, 16777216.0f);  // halfway: stays on the even value
  volatile float three = 3.0f;
  EXPECT_EQ(big + three, 16777220.0f);  // halfway the other way: up to even

  volatile float a = 0.1f;
  volatile float b = 0.2f;
  const float sum = a + b;
  EXPECT_EQ(sum, 0.3f);  // in double the sum would be 0.30000000447..., not 0.3f's neighbour
}

TEST(FloatEnvironment, OverflowGivesInfinityWithoutStopping) {
  volatile float v = 1E38f;
  float total = 0.0f;
  for (int i = 0; i < 4; ++i) total = total + v;
  EXPECT_EQ(total, std::numeric_limits<float>::infinity());
  volatile float inf = total;
  EXPECT_TRUE(std::isnan(inf - inf));
}

TEST(FloatEnvironment, SubnormalsAreNotFlushed) {
  volatile float smallest_normal = 0x1p-126f;
  volatile float half = 0.5f;
  const float subnormal = smallest_normal * half;
  EXPECT_EQ(subnormal, 0x1p-127f);
  volatile float tiny = 0x1p-149f;
  EXPECT_NE(tiny + tiny, 0.0f);
  EXPECT_EQ(tiny * 3.0f - tiny, 0x1p-148f);
  volatile float x = 0x1p-149f;
  EXPECT_EQ(x / 2.0f, 0.0f);  // halfway between 0 and 2^-149: to even, 0
}

}  // namespace
