// Checks the exponent-form field for every one of the 2^32 bit patterns of a
// float against the field laid out from real32_to_digits's digit string, the
// way the writer laid every field out before it took the digits as one
// integer: the tables' field (12 columns, 4 digits) and a field of 11
// columns with 5 digits, where a negative value does not fit.
// Usage as magnitude_sweep.h says; exit status 0 when every pattern agrees.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "magnitude_sweep.h"
#include "numbers/conversions.h"
#include "records/fixed_records.h"

using keldoran::numbers::DigitKind;
using keldoran::numbers::DigitString;

namespace {

using keldoran::exhaustive::count_mismatch;
using keldoran::exhaustive::report_mutex;

// The field from the digit string: sign, "0.", the digits, the exponent;
// specials left-aligned after a blank; asterisks when it does not fit.
std::string laid_out(float value, int width, int digits) {
  const DigitString d = keldoran::numbers::real32_to_digits(value, digits);
  std::string text;
  const bool special = d.kind == DigitKind::infinity || d.kind == DigitKind::not_a_number;
  if (special) {
    text = " ";
    if (d.kind == DigitKind::infinity && d.negative) text += '-';
    text.append(d.digits, static_cast<std::size_t>(d.length));
  } else {
    if (d.kind == DigitKind::finite && d.negative) text += '-';
    text += "0.";
    text.append(d.digits, static_cast<std::size_t>(d.length));
    const int exponent = d.kind == DigitKind::finite ? d.exponent : 0;
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 100) text += 'E';
    text += exponent < 0 ? '-' : '+';
    if (magnitude >= 100) text += static_cast<char>('0' + magnitude / 100);
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
  }
  const std::size_t w = static_cast<std::size_t>(width);
  if (text.size() > w) return std::string(w, '*');
  return special ? text + std::string(w - text.size(), ' ') : std::string(w - text.size(), ' ') + text;
}

void check_pattern(std::uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  for (const auto& [width, digits] : {std::pair{12, 4}, std::pair{11, 5}}) {
    char got[16];
    keldoran::records::format_exponent_field(value, width, digits, got);
    const std::string want = laid_out(value, width, digits);
    if (std::memcmp(got, want.data(), want.size()) == 0) continue;
    if (!count_mismatch()) return;
    std::lock_guard<std::mutex> lock(report_mutex);
    std::fprintf(stderr, "MISMATCH 0x%08x width %d digits %d: got \"%.*s\", expected \"%s\"\n", bits, width, digits,
                 width, got, want.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  return keldoran::exhaustive::sweep_magnitudes(argc, argv, "format_exponent_field", [](std::uint32_t magnitude) {
    check_pattern(magnitude);
    check_pattern(magnitude | 0x80000000u);
  });
}
