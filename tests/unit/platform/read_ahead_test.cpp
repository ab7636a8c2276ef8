// Files are read from the system in blocks larger than the requests made of
// read_bytes; nothing else may show it: not the bytes, not the end of the
// file, not where a write or a cut after some reads lands.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/unit_file_fixture.h"

namespace keldoran::platform {
namespace {

File open_existing(const std::string& path) {
  const OpenResult opened = open_file(path.c_str(), Access::read_write, Creation::open_existing);
  EXPECT_EQ(opened.failure, OpenFailure::none);
  return opened.file;
}

std::string read_some(File file, std::size_t size) {
  std::string bytes(size, '\0');
  const IoResult got = read_bytes(file, bytes.data(), size);
  EXPECT_EQ(got.os_error, 0u);
  bytes.resize(got.count);
  return bytes;
}

// Requests of every size the record layer makes, around the block's size
// and across its ends, alone and mixed (a record longer than the buffer
// makes the requests grow past the block while bytes are read ahead): the
// same bytes in the same order, then end of file.
TEST(ReadAhead, RequestsOfAnySizeGiveTheFileWhole) {
  std::string contents(300000, '\0');
  for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>('A' + i * 7 % 26);
  const std::string path = keldoran::testing::temp_file_path("read_ahead.txt");
  keldoran::testing::write_bytes(path, contents);
  const std::vector<std::vector<std::size_t>> patterns = {
      {1}, {7}, {4096}, {5693}, {8192}, {65535}, {65536}, {100000}, {5693, 131072, 1, 70000, 65536, 8192}};
  for (const std::vector<std::size_t>& sizes : patterns) {
    SCOPED_TRACE(::testing::PrintToString(sizes));
    const File file = open_existing(path);
    std::string read;
    for (std::size_t i = 0;; ++i) {
      const std::size_t size = sizes[i % sizes.size()];
      const std::string piece = read_some(file, size);
      if (piece.empty()) break;
      ASSERT_LE(piece.size(), size);
      read += piece;
    }
    const auto differ = std::mismatch(read.begin(), read.end(), contents.begin(), contents.end());
    EXPECT_TRUE(read == contents) << "first difference at byte " << (differ.first - read.begin()) << " of "
                                  << read.size();
    EXPECT_EQ(read_some(file, sizes[0]), "") << "end of file stays end of file";
    EXPECT_EQ(close_file(file), 0u);
  }
}

// The system's position runs ahead of the reads; a write or a cut must
// still act where the reads stopped.
TEST(ReadAhead, WritesAndCutsActWhereTheReadsStopped) {
  const std::string path = keldoran::testing::temp_file_path("read_ahead_write.txt");
  keldoran::testing::write_bytes(path, "0123456789abcdefghij");
  const File file = open_existing(path);
  EXPECT_EQ(read_some(file, 5), "01234");
  EXPECT_EQ(write_bytes(file, "XY", 2).os_error, 0u);
  EXPECT_EQ(read_some(file, 3), "789");
  EXPECT_EQ(set_end_of_file(file), 0u);
  EXPECT_EQ(close_file(file), 0u);
  EXPECT_EQ(keldoran::testing::read_bytes(path), "01234XY789");
}

}  // namespace
}  // namespace keldoran::platform
