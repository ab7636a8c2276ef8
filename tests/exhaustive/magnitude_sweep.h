// What the exhaustive checkers share: the command line, the threads that
// share out the magnitudes (the bit patterns without the sign) in chunks,
// the progress lines and the mismatch count that decides the exit status.
//
// Usage of a checker: NAME [threads] [first_magnitude last_magnitude]
// (magnitudes as hexadecimal bit patterns, default the whole range).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace keldoran::exhaustive {

inline std::atomic<std::uint64_t> mismatches{0};
inline std::mutex report_mutex;

// Counts a mismatch; true for the first 20, which the caller prints (under
// report_mutex).
inline bool count_mismatch() { return mismatches.fetch_add(1) < 20; }

// Runs check(magnitude) for every magnitude of the range the command line
// names, prints the summary line and returns the exit status: 0 when no
// check counted a mismatch.
template <typename Check>
int sweep_magnitudes(int argc, char** argv, const char* name, Check check) {
  constexpr std::uint32_t chunk_size = 1u << 16;
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 2u;
  std::uint64_t first = 0, last = 0x7FFFFFFFu;
  if (argc > 3) {
    first = std::strtoull(argv[2], nullptr, 16);
    last = std::strtoull(argv[3], nullptr, 16);
  }
  const std::uint64_t total = last - first + 1;
  const auto start = std::chrono::steady_clock::now();
  std::atomic<std::uint64_t> next{first};
  std::atomic<std::uint64_t> checked{0};

  auto worker = [&] {
    for (;;) {
      const std::uint64_t begin = next.fetch_add(chunk_size);
      if (begin > last) return;
      const std::uint64_t end = std::min<std::uint64_t>(begin + chunk_size - 1, last);
      for (std::uint64_t m = begin; m <= end; ++m) check(static_cast<std::uint32_t>(m));
      const std::uint64_t done = checked.fetch_add(end - begin + 1) + (end - begin + 1);
      if ((done / chunk_size) % 2048 == 0) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard<std::mutex> lock(report_mutex);
        std::fprintf(stderr, "progress: %llu of %llu magnitudes (%.1f%%), %.0f s\n",
                     static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                     100.0 * static_cast<double>(done) / static_cast<double>(total), seconds);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < (threads ? threads : 1u); ++i) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %llu bit patterns checked (magnitudes %#llx..%#llx, both signs), %llu mismatches, %.0f s on %u "
              "threads\n",
              name, 2 * static_cast<unsigned long long>(checked.load()), static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(last), static_cast<unsigned long long>(mismatches.load()), seconds,
              threads);
  return mismatches.load() == 0 ? 0 : 1;
}

}  // namespace keldoran::exhaustive
