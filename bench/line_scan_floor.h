// The floor both benchmarks measure against: a file read in blocks of a given
// size with unbuffered stdio (one read of the file per block) and its lines
// counted with memchr.
#pragma once

#include <cstdio>
#include <cstring>
#include <vector>

namespace keldoran::bench {

// Reads `file` to its end through `block`; returns the number of LFs.
inline unsigned long long count_lines(std::FILE* file, std::vector<char>& block) {
  std::setvbuf(file, nullptr, _IONBF, 0);
  unsigned long long lines = 0;
  for (;;) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), file);
    if (got == 0) break;
    const char* p = block.data();
    const char* const end = p + got;
    while (const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
      ++lines;
      p = static_cast<const char*>(found) + 1;
    }
  }
  return lines;
}

}  // namespace keldoran::bench
