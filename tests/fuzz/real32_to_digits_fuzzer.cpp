// real32_to_digits against the exact decimal expansion of the float, worked
// out here digit by digit (m x 2^e written out in decimal, then rounded to N
// digits, ties to even), and the table field built from it. Input: 4 bytes
// of the float's bit pattern, then optionally one byte choosing N.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "numbers/conversions.h"
#include "records/fixed_records.h"

namespace keldoran::fuzz {
namespace {

using numbers::DigitKind;

// The decimal digits of a natural number, least significant first.
using Decimal = std::vector<std::uint8_t>;

void multiply(Decimal& number, unsigned factor) {
  unsigned carry = 0;
  for (std::uint8_t& digit : number) {
    const unsigned product = digit * factor + carry;
    digit = static_cast<std::uint8_t>(product % 10);
    carry = product / 10;
  }
  for (; carry != 0; carry /= 10) number.push_back(static_cast<std::uint8_t>(carry % 10));
}

struct Exact {
  std::string digits;  // N digits, the first not '0'
  int exponent = 0;    // magnitude ~ 0.digits x 10^exponent
};

// x = m x 2^e exactly: for e >= 0 the integer m x 2^e; for e < 0 the integer
// m x 5^-e times 10^e. R is the number of integer digits of x.
Exact exact_digits(std::uint32_t bits, int n) {
  const std::uint32_t biased = (bits >> 23) & 0xFFu;
  const std::uint32_t m = biased != 0 ? (bits & 0x7FFFFFu) | 0x800000u : bits & 0x7FFFFFu;
  const int e = biased != 0 ? static_cast<int>(biased) - 150 : -149;
  Decimal low_first;
  for (std::uint32_t rest = m; rest != 0; rest /= 10) low_first.push_back(static_cast<std::uint8_t>(rest % 10));
  for (int i = 0; i < (e >= 0 ? e : -e); ++i) multiply(low_first, e >= 0 ? 2 : 5);
  const Decimal number(low_first.rbegin(), low_first.rend());
  int r = static_cast<int>(number.size()) + (e >= 0 ? 0 : e);

  // Round to n digits: above half, or exactly half with an odd last digit, up.
  Decimal q(number.begin(), number.begin() + std::min<std::size_t>(n, number.size()));
  q.resize(static_cast<std::size_t>(n), 0);
  bool up = false;
  if (number.size() > static_cast<std::size_t>(n)) {
    const std::uint8_t next = number[static_cast<std::size_t>(n)];
    bool rest_nonzero = false;
    for (std::size_t i = static_cast<std::size_t>(n) + 1; i < number.size(); ++i) rest_nonzero |= number[i] != 0;
    up = next > 5 || (next == 5 && (rest_nonzero || q.back() % 2 == 1));
  }
  if (up) {
    std::size_t i = q.size();
    while (i-- > 0 && q[i] == 9) q[i] = 0;
    if (i == static_cast<std::size_t>(-1)) {
      q.assign(static_cast<std::size_t>(n), 0);  // 10^n: 0.1000... one place up
      q[0] = 1;
      ++r;
    } else {
      ++q[i];
    }
  }
  Exact exact;
  for (std::uint8_t d : q) exact.digits += static_cast<char>('0' + d);
  exact.exponent = r;
  return exact;
}

std::string shown(const numbers::DigitString& s) {
  return std::string(s.digits, static_cast<std::size_t>(s.length)) + " exponent " + std::to_string(s.exponent);
}

void check_digits(float value, int n) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const numbers::DigitString got = numbers::real32_to_digits(value, n);
  const bool negative = (bits >> 31) != 0;
  if (std::isnan(value)) {
    if (got.kind != DigitKind::not_a_number || got.negative || std::string(got.digits, got.length) != "NaN") {
      finding("real32_to_digits(NaN %08x, %d): %s", bits, n, shown(got).c_str());
    }
    return;
  }
  if (got.negative != negative) finding("real32_to_digits(%a, %d): wrong sign", static_cast<double>(value), n);
  if (std::isinf(value)) {
    if (got.kind != DigitKind::infinity || std::string(got.digits, got.length) != "Infinity") {
      finding("real32_to_digits(%a, %d): %s", static_cast<double>(value), n, shown(got).c_str());
    }
    return;
  }
  if (value == 0) {
    if (got.kind != DigitKind::zero || got.exponent != 0 || std::string(got.digits, got.length) != std::string(n, '0')) {
      finding("real32_to_digits(%a, %d): %s", static_cast<double>(value), n, shown(got).c_str());
    }
    return;
  }
  const Exact exact = exact_digits(bits, n);
  if (got.kind != DigitKind::finite || std::string(got.digits, got.length) != exact.digits ||
      got.exponent != exact.exponent) {
    finding("real32_to_digits(%a, %d): %s, exactly %s exponent %d", static_cast<double>(value), n,
            shown(got).c_str(), exact.digits.c_str(), exact.exponent);
  }
}

// The 12-column table field from the exact digits.
std::string expected_field(float value) {
  const bool negative = std::signbit(value);
  if (std::isnan(value)) return " NaN        ";
  if (std::isinf(value)) return negative ? " -Infinity  " : " Infinity   ";
  if (value == 0) return "  0.0000E+00";
  const Exact exact = exact_digits(std::bit_cast<std::uint32_t>(value), 4);
  const int x = exact.exponent;
  std::string field = std::string(" ") + (negative ? "-" : " ") + "0." + exact.digits + "E" + (x < 0 ? "-" : "+");
  field += static_cast<char>('0' + std::abs(x) / 10);
  field += static_cast<char>('0' + std::abs(x) % 10);
  return field;
}

}  // namespace
}  // namespace keldoran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keldoran::fuzz;
  if (size < 4) return 0;
  std::uint32_t bits = 0;
  std::memcpy(&bits, data, 4);
  const float value = std::bit_cast<float>(bits);

  check_digits(value, 4);
  // Any other digit count the conversion is defined for.
  if (size > 4) check_digits(value, 1 + data[4] % 37);

  char field[12];
  keldoran::records::format_exponent_field(value, 12, 4, field);
  const std::string expected = expected_field(value);
  if (std::string(field, 12) != expected) {
    finding("table field of %a: \"%.12s\", expected \"%s\"", static_cast<double>(value), field, expected.c_str());
  }
  return 0;
}
