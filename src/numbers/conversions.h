// Decimal number conversions: pure functions over the caller's characters.
// They allocate nothing, keep no state and do a fixed amount of work per
// character. A rejection is returned as a status; the caller turns it into
// the input conversion error.
//
// This is the conversions' whole contract, kept whole where the program uses
// only part of it: up to 40 digits from real32_to_digits (the tables use 4).
#pragma once

#include <cstddef>
#include <cstdint>

namespace keldoran::numbers {

enum class ParseStatus { parsed, bad_character, out_of_range };

template <typename T>
struct ParseResult {
  ParseStatus status = ParseStatus::bad_character;
  T value{};
};

// Blanks anywhere are skipped; an empty, all-blank or sign-only text reads
// as 0. A tab anywhere, a second sign, '.', a letter is bad_character.
ParseResult<std::int32_t> text_to_int32(const char* text, std::size_t length);

// The program's own single-precision algorithm (digit groups of 9, double
// precision scaling by the nearest double to a power of ten, one conversion to
// single). Not the correctly rounded result on every input, on purpose.
ParseResult<float> text_to_real32(const char* text, std::size_t length);

// The double nearest to the decimal value, ties to even.
ParseResult<double> text_to_real64(const char* text, std::size_t length);

enum class DigitKind { finite, zero, infinity, not_a_number };

struct DigitString {
  static constexpr int max_digits = 40;
  DigitKind kind = DigitKind::zero;
  bool negative = false;
  // finite: exactly n digits, the first not '0'; zero: n '0's;
  // infinity: "Infinity"; not_a_number: "NaN". Not NUL-terminated.
  char digits[max_digits] = {};
  int length = 0;    // characters used in digits
  int exponent = 0;  // finite: magnitude = 0.d1d2...dn x 10^exponent; zero: 0
};

// The n most significant decimal digits of `value`, rounded to nearest with
// ties to even on the exact binary value. 1 <= n <= DigitString::max_digits.
DigitString real32_to_digits(float value, int n);

// What real32_to_digits gives a finite nonzero value for n <= 11, without
// the text: the digits as one integer, 10^(n-1) <= digits < 10^n, and the
// same exponent. The tables' fields take it straight into their columns.
// `value` must be finite and nonzero (either sign) and 1 <= n <= 11.
inline constexpr int leading_digits_max = 11;
struct LeadingDigits {
  std::uint64_t digits = 0;
  int exponent = 0;
};
LeadingDigits real32_leading_digits(float value, int n);

}  // namespace keldoran::numbers
