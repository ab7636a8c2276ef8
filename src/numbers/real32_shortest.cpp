/*
 * Lets std::to_chars choose the fewest digits that read back as the same float, then lays them out
 * anew. NaN, infinities and zero are written directly, so only a finite positive magnitude reaches
 * the digit step. Its digits and exponent go to one of two writers, which append after any minus
 * sign and return how many characters they wrote.
 */
#include "numbers/real32_shortest.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace keldoran::numbers {
namespace {

// The shortest digits and the decimal exponent of the first of them, taken
// from the standard library's shortest scientific form ("1.2345e+03"),
// which is exact and locale-free.
struct Shortest {
  // A float's shortest form has at most nine significant digits; no NUL is stored.
  char digits[12];
  int length = 0;
  int exponent = 0;  // value = d1.d2...dn x 10^exponent
};

Shortest shortest_digits(float magnitude) {
  char text[32];
  const std::to_chars_result done =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
  Shortest result;
  const char* at = text;
  for (; at < done.ptr && *at != 'e'; ++at) {
    if (*at != '.') result.digits[result.length++] = *at;
  }
  // After 'e': a sign and two or more digits.
  const bool negative_exponent = at + 1 < done.ptr && at[1] == '-';
  // Steps over the 'e' and its sign; "e-05" accumulates 0, then 5, and is negated below.
  for (at += 2; at < done.ptr; ++at) result.exponent = result.exponent * 10 + (*at - '0');
  if (negative_exponent) result.exponent = -result.exponent;
  return result;
}

std::size_t put(char* out, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return length;
}

std::size_t positional(const Shortest& s, char* out) {
  std::size_t n = 0;
  if (s.exponent < 0) {
    out[n++] = '0';
    out[n++] = '.';
    // 1.2e-4 takes three zeros here, giving 0.00012.
    for (int zeros = -s.exponent - 1; zeros > 0; --zeros) out[n++] = '0';
    std::memcpy(out + n, s.digits, static_cast<std::size_t>(s.length));
    return n + static_cast<std::size_t>(s.length);
  }
  const int whole = s.exponent + 1;  // digits before the point
  // Places past the last digit are filled with zeros: 1.5e10 has two digits and whole = 11, so
  // nine zeros follow "15".
  for (int i = 0; i < whole; ++i) out[n++] = i < s.length ? s.digits[i] : '0';
  if (s.length > whole) {
    out[n++] = '.';
    for (int i = whole; i < s.length; ++i) out[n++] = s.digits[i];
  }
  return n;
}

std::size_t scientific(const Shortest& s, char* out) {
  std::size_t n = 0;
  out[n++] = s.digits[0];
  if (s.length > 1) {
    out[n++] = '.';
    for (int i = 1; i < s.length; ++i) out[n++] = s.digits[i];
  }
  out[n++] = 'e';
  out[n++] = s.exponent < 0 ? '-' : '+';
  const int magnitude = s.exponent < 0 ? -s.exponent : s.exponent;
  // Two digits are enough, as a float's decimal exponent lies in -45..38.
  if (magnitude >= 10) out[n++] = static_cast<char>('0' + magnitude / 10);
  else out[n++] = '0';
  out[n++] = static_cast<char>('0' + magnitude % 10);
  return n;
}

}  // namespace

std::size_t real32_to_shortest_text(float value, char* out) {
  // Tested before the sign, so a NaN with its sign bit set gets no minus.
  if (std::isnan(value)) return put(out, "nan");
  std::size_t n = 0;
  if (std::signbit(value)) out[n++] = '-';
  const float magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return n + put(out + n, "inf");
  if (magnitude == 0.0f) return n + put(out + n, "0");
  const Shortest digits = shortest_digits(magnitude);
  const bool plain = digits.exponent > -5 && digits.exponent < 16;
  return n + (plain ? positional(digits, out + n) : scientific(digits, out + n));
}

}  // namespace keldoran::numbers
