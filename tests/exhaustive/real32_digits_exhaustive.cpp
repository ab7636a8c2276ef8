// Checks real32_to_digits with n = 4 for every one of the 2^32 bit patterns
// of a float against the exact reference. Each finite magnitude is computed
// once by the reference and checked with both signs; infinities and every
// NaN pattern are checked for kind, sign and text.
// Usage as magnitude_sweep.h says; exit status 0 when every pattern agrees.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "magnitude_sweep.h"
#include "support/exact_reference.h"
#include "numbers/conversions.h"

using keldoran::numbers::DigitKind;
using keldoran::numbers::DigitString;
using keldoran::numbers::real32_to_digits;

namespace {

using keldoran::exhaustive::count_mismatch;
using keldoran::exhaustive::report_mutex;

// The zero text in check_magnitude is written out with this many digits, so the two must change
// together.
constexpr int digit_count = 4;

std::string shown(const DigitString& d) {
  return std::string(d.negative ? "-" : "+") + std::string(d.digits, static_cast<std::size_t>(d.length)) +
         " e" + std::to_string(d.exponent) + " kind " + std::to_string(static_cast<int>(d.kind));
}

void report(std::uint32_t bits, const DigitString& got, const std::string& expected) {
  // Counting comes before the lock: once 20 mismatches are printed, later ones still raise the
  // total and the exit status but neither wait for the mutex nor format text.
  if (!count_mismatch()) return;
  std::lock_guard<std::mutex> lock(report_mutex);
  std::fprintf(stderr, "MISMATCH 0x%08x (%a): got %s, expected %s\n", bits,
               static_cast<double>(std::bit_cast<float>(bits)), shown(got).c_str(), expected.c_str());
}

// The length test must precede memcmp, which then compares no more than got.length characters. The
// exponent counts for finite values and must be 0 for zero; for infinity and NaN it is ignored,
// whatever the caller passes.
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
      // The sign bit of a NaN must not show: 0x7FC00000 and 0xFFC00000 both have to come back with
      // negative false.
      if (!same(got, DigitKind::not_a_number, false, "NaN", 0)) report(bits, got, "NaN, not negative");
    }
  }
}

void check_finite(std::uint32_t magnitude) {
  // The reference sees only the positive value, so its digits and exponent serve both signs:
  // 0x3F800000 is 1.0, and with the sign bit 0xBF800000 is -1.0.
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
  // Several threads run this lambda at once, so whatever it calls has to tolerate concurrent
  // calls.
  return keldoran::exhaustive::sweep_magnitudes(argc, argv, "real32_to_digits n=4", [](std::uint32_t magnitude) {
    // Magnitudes 1 (the smallest subnormal) to 0x7F7FFFFF (the largest finite float) go to the
    // reference. check_magnitude has no branch for them and would pass them unchecked.
    if (magnitude == 0 || magnitude >= 0x7F800000u) {
      check_magnitude(magnitude);
    } else {
      check_finite(magnitude);
    }
  });
}
