// The platform's blocks for the run's state: each whole, zero-filled,
// writable to its last byte and apart from any other. The block is cut
// out of a larger mapping; a wrong cut would give back part of the block
// (a fault on writing it) or let two blocks overlap.
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace keldoran::platform {
namespace {

TEST(RunBlock, IsZeroWholeAndApartFromOthers) {
  constexpr std::size_t size = 2'003'216;  // about the run's state
  auto* const first = static_cast<unsigned char*>(claim_run_block(size));
  auto* const second = static_cast<unsigned char*>(claim_run_block(size + 1));
  if (first == nullptr) {
    EXPECT_EQ(second, nullptr);
    GTEST_SKIP() << "this system gives no run blocks; the caller's own storage serves";
  }
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(std::all_of(first, first + size, [](unsigned char c) { return c == 0; }));
  EXPECT_TRUE(std::all_of(second, second + size + 1, [](unsigned char c) { return c == 0; }));
  std::memset(first, 0xA5, size);
  std::memset(second, 0x5A, size + 1);
  EXPECT_TRUE(std::all_of(first, first + size, [](unsigned char c) { return c == 0xA5; }));
  EXPECT_EQ(claim_run_block(0), nullptr);
}

}  // namespace
}  // namespace keldoran::platform
