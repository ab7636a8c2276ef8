// The traceback block: its layout, and its bound on the buffer.
#include <string>

#include <gtest/gtest.h>

#include "runtime/traceback.h"

namespace keldoran::runtime {
namespace {

// Hands append_traceback made-up stack frames and checks the exact text, where an image name is
// cut to 17 characters and a PC is padded to eight hexadecimal digits.
TEST(Traceback, BlockLayout) {
  platform::StackFrame frames[2] = {{"keldoran", 0x1A2Bu}, {"a-very-long-library-name.so.6", 0xDEADBEEFu}};
  char out[1024];
  std::size_t length = append_traceback(out, 0, sizeof out, frames, 2);
  EXPECT_EQ(std::string(out, length),
            "Image              PC        Routine            Line        Source             \n"
            "keldoran           00001A2B  Unknown               Unknown  Unknown\n"
            "a-very-long-libra  DEADBEEF  Unknown               Unknown  Unknown\n"
            "\n"
            "Incrementally linked image--PC correlation disabled.\n");
}

TEST(Traceback, NeverOverrunsItsBuffer) {
  platform::StackFrame frames[20] = {};
  char out[100];
  // Starting at 90 leaves ten characters, less than the heading line needs. The result is the
  // total length, so a full buffer gives 100, not the 10 added.
  EXPECT_EQ(append_traceback(out, 90, sizeof out, frames, 20), sizeof out);
}

}  // namespace
}  // namespace keldoran::runtime
