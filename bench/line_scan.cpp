// The floor of the whole-run timing: reads a file in fixed-size blocks and
// counts its lines with memchr, and does nothing else. No input program can
// read the file faster than this one touches it.
//
//   line_scan [FILE [BLOCK_BYTES]]     (defaults: RF.TXT, 65536)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
  // Unbuffered: every fread of a block goes straight to one read of the file.
  std::setvbuf(file, nullptr, _IONBF, 0);
  std::vector<char> block(block_size);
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
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::perror(name);
    return 1;
  }
  std::printf("%llu lines\n", lines);
  return 0;
}
