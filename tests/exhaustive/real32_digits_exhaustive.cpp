// Checks real32_to_digits with n = 4 for every one of the 2^32 bit patterns
// of a float against the exact reference. Each finite magnitude is computed
// once by the reference and checked with both signs; infinities and every
// NaN pattern are checked for kind, sign and text.
//
// Usage: real32_digits_exhaustive [threads] [first_magnitude last_magnitude]
// (magnitudes as hexadecimal bit patterns, default the whole range).
// Exit status 0 when every pattern agrees.
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/exact_reference.h"
#include "numbers/conversions.h"

using keldoran::numbers::DigitKind;
using keldoran::numbers::DigitString;
using keldoran::numbers::real32_to_digits;

namespace {

constexpr int digit_count = 4;
constexpr std::uint32_t chunk_size = 1u << 16;

std::atomic<std::uint64_t> mismatches{0};
std::atomic<std::uint64_t> checked{0};
std::mutex report_mutex;

std::string shown(const DigitString& d) {
  return std::string(d.negative ? "-" : "+") + std::string(d.digits, static_cast<std::size_t>(d.length)) +
         " e" + std::to_string(d.exponent) + " kind " + std::to_string(static_cast<int>(d.kind));
}

void report(std::uint32_t bits, const DigitString& got, const std::string& expected) {
  if (mismatches.fetch_add(1) >= 20) return;
  std::lock_guard<std::mutex> lock(report_mutex);
  std::fprintf(stderr, "MISMATCH 0x%08x (%a): got %s, expected %s\n", bits,
               static_cast<double>(std::bit_cast<float>(bits)), shown(got).c_str(), expected.c_str());
}

bool same(const DigitString& got, DigitKind kind, bool negative, const std::string& text, int exponent) {
  return got.kind == kind && got.negative == negative && got.length == static_cast<int>(text.size()) &&
         std::memcmp(got.digits, text.data(), text.size()) == 0 && (kind != DigitKind::finite || got.exponent == exponent) &&
         (kind != DigitKind::zero || got.exponent == 0);
}

void check_magnitude(std::uint32_t magnitude) {
  for (const std::uint32_t sign : {0u, 0x80000000u}) {
    const std::uint32_t bits = magnitude | sign;
    const bool negative = sign != 0;
    const DigitString got = real32_to_digits(std::bit_cast<float>(bits), digit_count);
    if (magnitude == 0) {
      if (!same(got, DigitKind::zero, negative, "0000", 0)) report(bits, got, "zero 0000");
    } else if (magnitude == 0x7F800000u) {
      if (!same(got, DigitKind::infinity, negative, "Infinity", 0)) report(bits, got, "Infinity");
    } else if (magnitude > 0x7F800000u) {
      if (!same(got, DigitKind::not_a_number, false, "NaN", 0)) report(bits, got, "NaN, not negative");
    }
  }
}

void check_finite(std::uint32_t magnitude) {
  const keldoran::reference::Digits want =
      keldoran::reference::decimal_digits(std::bit_cast<float>(magnitude), digit_count);
  for (const std::uint32_t sign : {0u, 0x80000000u}) {
    const std::uint32_t bits = magnitude | sign;
    const DigitString got = real32_to_digits(std::bit_cast<float>(bits), digit_count);
    if (!same(got, DigitKind::finite, sign != 0, want.digits, want.exponent)) {
      report(bits, got, want.digits + " e" + std::to_string(want.exponent));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 2u;
  std::uint64_t first = 0, last = 0x7FFFFFFFu;
  if (argc > 3) {
    first = std::strtoull(argv[2], nullptr, 16);
    last = std::strtoull(argv[3], nullptr, 16);
  }
  const std::uint64_t total = last - first + 1;
  const auto start = std::chrono::steady_clock::now();
  std::atomic<std::uint64_t> next{first};

  auto worker = [&] {
    for (;;) {
      const std::uint64_t begin = next.fetch_add(chunk_size);
      if (begin > last) return;
      const std::uint64_t end = std::min<std::uint64_t>(begin + chunk_size - 1, last);
      for (std::uint64_t m = begin; m <= end; ++m) {
        const auto magnitude = static_cast<std::uint32_t>(m);
        if (magnitude == 0 || magnitude >= 0x7F800000u) {
          check_magnitude(magnitude);
        } else {
          check_finite(magnitude);
        }
      }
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
  std::printf("real32_to_digits n=%d: %llu bit patterns checked (magnitudes %#llx..%#llx, both signs), "
              "%llu mismatches, %.0f s on %u threads\n",
              digit_count, 2 * static_cast<unsigned long long>(checked.load()),
              static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
              static_cast<unsigned long long>(mismatches.load()), seconds, threads);
  return mismatches.load() == 0 ? 0 : 1;
}
