// The character classes that the number texts and the records they sit in
// are read by. One definition each, so that the reader, the fast forms and
// the conversions cannot come to disagree about what a digit or a blank is.
#pragma once

namespace keldoran::numbers {

// '0' to '9': one unsigned comparison instead of two.
constexpr bool is_digit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} <= 9u; }
constexpr unsigned digit_value(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }
constexpr bool is_sign(char c) { return c == '+' || c == '-'; }
// D, E, Q, d, e, q: setting bit 5 folds upper to lower case, and no other
// character folds onto these three.
constexpr bool is_exponent_letter(char c) {
  const unsigned lower = static_cast<unsigned char>(c) | 0x20u;
  return lower == 'd' || lower == 'e' || lower == 'q';
}
// Blanks separate values in a record: the space and the tab.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace keldoran::numbers
