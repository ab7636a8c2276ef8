// The scan shared by text_to_real32 and text_to_real64: the accepted forms of
// a real value's text and the counts its value is built from.
//
// Form: [sign] mantissa [exponent]
//   mantissa: digits with at most one '.', possibly none at all;
//   exponent: a letter D, E, Q (either case) optionally followed by one sign,
//             or a sign directly after the mantissa ("1.5-3" is 1.5e-3),
//             then digits (none at all means 0, so "1E" is 1).
// Anything left after that is a bad character: "1E2.5", "1+2-3", "1E5-",
// a blank, a tab.
//
// The scan hands every significant digit of the mantissa (from the first
// nonzero digit on, trailing zeros included) to the caller's sink, so each
// conversion keeps as many as it needs while the characters are read once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numbers/char_classes.h"
#include "numbers/conversions.h"

namespace keldoran::numbers {

struct RealTextShape {
  ParseStatus status = ParseStatus::bad_character;  // parsed or bad_character
  bool negative = false;                    // the mantissa sign
  bool exponent_negative = false;
  std::int64_t significant_digits = 0;      // D: first nonzero digit to last mantissa digit
  std::int64_t fraction_digits = 0;         // F: digits after the '.'
  std::int64_t exponent_digits = 0;         // Ed: exponent digits after its leading zeros
  std::int64_t exponent_magnitude = 0;      // |e|; stops growing once past exponent_saturation
};

// Past this |e| no text that fits in memory can bring the value back into
// range: D and F are bounded by the text's length, far below it.
inline constexpr std::int64_t exponent_saturation = 1'000'000'000'000'000;

// The longest accepted form at the start of a text, and how it is spelt:
// what a caller that finds the end of a value itself needs to know.
struct RealTextPrefix {
  RealTextShape shape;               // status left as bad_character
  const char* end = nullptr;         // the first character not taken
  bool mantissa_digit = false;       // a digit, zero or not, before the exponent
  bool point = false;
  bool exponent = false;             // an exponent letter, or a sign after the mantissa
  bool exponent_letter = false;
  bool exponent_digit = false;       // a digit, zero or not, after the exponent's start
};

// DigitSink is called as sink(unsigned digit) for each significant digit, in
// order. Fixed work per character; nothing is allocated.
template <typename DigitSink>
inline RealTextPrefix scan_real_prefix(const char* p, const char* end, DigitSink& sink) {
  RealTextPrefix prefix;
  RealTextShape& shape = prefix.shape;
  if (p != end && is_sign(*p)) {
    shape.negative = *p == '-';
    ++p;
  }

  // Integer part: leading zeros carry no value.
  const char* const integer_part = p;
  while (p != end && *p == '0') ++p;
  const char* run = p;
  for (; p != end && is_digit(*p); ++p) sink(digit_value(*p));
  shape.significant_digits = p - run;
  prefix.mantissa_digit = p != integer_part;
  if (p != end && *p == '.') {
    prefix.point = true;
    ++p;
    run = p;
    // Zeros right after the point still count in F while no nonzero digit
    // has been seen.
    if (shape.significant_digits == 0) {
      while (p != end && *p == '0') ++p;
    }
    const char* significant = p;
    for (; p != end && is_digit(*p); ++p) sink(digit_value(*p));
    shape.significant_digits += p - significant;
    shape.fraction_digits = p - run;
    prefix.mantissa_digit = prefix.mantissa_digit || p != run;
  }

  if (p != end && (is_exponent_letter(*p) || is_sign(*p))) {
    prefix.exponent = true;
    prefix.exponent_letter = !is_sign(*p);
    if (prefix.exponent_letter) ++p;
    if (p != end && is_sign(*p)) {
      shape.exponent_negative = *p == '-';
      ++p;
    }
    const char* const digits = p;
    while (p != end && *p == '0') ++p;
    for (; p != end && is_digit(*p); ++p) {
      ++shape.exponent_digits;
      if (shape.exponent_magnitude < exponent_saturation) {
        shape.exponent_magnitude = shape.exponent_magnitude * 10 + digit_value(*p);
      }
    }
    prefix.exponent_digit = p != digits;
  }
  prefix.end = p;
  return prefix;
}

template <typename DigitSink>
inline RealTextShape scan_real_text(const char* p, const char* end, DigitSink& sink) {
  RealTextPrefix prefix = scan_real_prefix(p, end, sink);
  // A character left over: bad_character.
  if (prefix.end == end) prefix.shape.status = ParseStatus::parsed;
  return prefix.shape;
}

}  // namespace keldoran::numbers
