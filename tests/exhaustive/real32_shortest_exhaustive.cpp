// Checks real32_to_shortest_text for every one of the 2^32 bit patterns of a
// float against the standard library's shortest conversion (std::to_chars
// in scientific form, which is exact and locale-free), laid out by the same
// rules: positional for a first-digit exponent from -4 to 15, otherwise
// d.ddde+kk, and against the copy of the function as it was before its usual
// values took their own path (real32_shortest_reference.cpp), byte for byte.
// Each magnitude is converted once by the reference and checked with both
// signs.
// Usage as magnitude_sweep.h says; exit status 0 when every pattern agrees.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "magnitude_sweep.h"
#include "numbers/real32_shortest.h"
#include "real32_shortest_reference.h"

using keldoran::numbers::real32_to_shortest_text;
using keldoran::exhaustive::reference_real32_to_shortest_text;
using keldoran::numbers::shortest_text_capacity;

namespace {

// The reference text of a positive magnitude.
std::string reference(std::uint32_t magnitude) {
  if (magnitude == 0) return "0";
  if (magnitude == 0x7F800000u) return "inf";
  if (magnitude > 0x7F800000u) return "nan";
  char text[64];
  const std::to_chars_result done =
      std::to_chars(text, text + sizeof text, std::bit_cast<float>(magnitude), std::chars_format::scientific);
  *done.ptr = '\0';
  std::string digits;
  const char* at = text;
  for (; at < done.ptr && *at != 'e'; ++at) {
    if (*at != '.') digits += *at;
  }
  const int exponent = std::atoi(at + 1);
  const int length = static_cast<int>(digits.size());
  std::string out;
  if (exponent > -5 && exponent < 16) {
    if (exponent < 0) return out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    for (int i = 0; i <= exponent; ++i) out.push_back(i < length ? digits[static_cast<std::size_t>(i)] : '0');
    if (length > exponent + 1) out.append(".").append(digits, static_cast<std::size_t>(exponent + 1));
    return out;
  }
  out.push_back(digits[0]);
  if (length > 1) out.append(".").append(digits, 1);
  const int magnitude10 = exponent < 0 ? -exponent : exponent;
  out.append(exponent < 0 ? "e-" : "e+");
  if (magnitude10 < 10) out.push_back('0');
  return out.append(std::to_string(magnitude10));
}

void check(std::uint32_t magnitude) {
  const std::string want = reference(magnitude);
  for (const std::uint32_t sign : {0u, 0x80000000u}) {
    const std::uint32_t bits = magnitude | sign;
    const std::string expected = sign != 0 && want != "nan" ? "-" + want : want;
    char out[shortest_text_capacity];
    const std::string got(out, real32_to_shortest_text(std::bit_cast<float>(bits), out));
    char before[shortest_text_capacity];
    const std::string was(before, reference_real32_to_shortest_text(std::bit_cast<float>(bits), before));
    if (got == expected && got == was) continue;
    if (!keldoran::exhaustive::count_mismatch()) continue;
    std::lock_guard<std::mutex> lock(keldoran::exhaustive::report_mutex);
    std::fprintf(stderr, "MISMATCH 0x%08x (%a): got %s, expected %s, before %s\n", bits,
                 static_cast<double>(std::bit_cast<float>(bits)), got.c_str(), expected.c_str(), was.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  return keldoran::exhaustive::sweep_magnitudes(argc, argv, "real32_to_shortest_text", check);
}
