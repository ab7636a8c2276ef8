// The run's switch settings: which values turn a switch on.
#include <gtest/gtest.h>

#include "runtime/settings.h"

namespace keldoran::runtime {
namespace {

TEST(Settings, SwitchValues) {
  for (const char* on : {"T", "true", "t", "Yes", "y", "1", "007", "10"}) EXPECT_TRUE(switch_is_on(on)) << on;
  for (const char* off : {"", "0", "000", "F", "no", "N", "1a", " 1", "-1", "on"}) EXPECT_FALSE(switch_is_on(off)) << off;
  EXPECT_FALSE(switch_is_on(nullptr));
}

}  // namespace
}  // namespace keldoran::runtime
