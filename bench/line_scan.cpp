// The floor of the whole-run timing: reads a file in fixed-size blocks and
// counts its lines with memchr, and does nothing else. No input program can
// read the file faster than this one touches it.
//
//   line_scan [FILE [BLOCK_BYTES]]     (defaults: RF.TXT, 65536)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "line_scan_floor.h"

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "RF.TXT";
  const std::size_t block_size = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 65536;
  if (block_size == 0) {
    std::fprintf(stderr, "line_scan: the block size must be at least 1\n");
    return 2;
  }
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) {
    std::perror(name);
    return 1;
  }
  std::vector<char> block(block_size);
  const unsigned long long lines = keldoran::bench::count_lines(file, block);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::perror(name);
    return 1;
  }
  std::printf("%llu lines\n", lines);
  return 0;
}
