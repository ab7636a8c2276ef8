// The shortest decimal text that reads back as the same single-precision
// value: for tables meant for other programs, where every bit of a sum must
// survive the trip through text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace keldoran::numbers {

// The room real32_to_shortest_text needs at `out`: more than its longest
// text ("-1.23456789e-38", "-0.000123456789"), as it may store whole words
// past the text's end.
inline constexpr std::size_t shortest_text_capacity = 24;

// Writes the fewest significant digits (1 to 9) that a correctly rounding
// reader turns back into `value`, the nearest such decimal when several have
// that many digits, and returns the number of characters written to out (no
// NUL). Positional when the decimal exponent k of the first digit is in
// -5 < k < 16 ("0.1", "1234.5", "16777216"), otherwise d.ddde+kk or e-kk
// with at least two exponent digits ("1e-05", "3.4028235e+38"). Zero is "0"
// or "-0"; infinities "inf" and "-inf"; any NaN "nan". The period is the
// decimal point, whatever the locale. Characters of out past the text, up
// to shortest_text_capacity, may be overwritten.
std::size_t real32_bits_to_shortest_text(std::uint32_t bits, char* out);
inline std::size_t real32_to_shortest_text(float value, char* out) {
  // As its bits: a value loaded from memory goes straight to the integer
  // registers the conversion works in.
  return real32_bits_to_shortest_text(std::bit_cast<std::uint32_t>(value), out);
}

}  // namespace keldoran::numbers
