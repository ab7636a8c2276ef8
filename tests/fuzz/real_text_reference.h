// The accepted spelling of a real value, written out plainly for the fuzz
// targets: [sign] digits with at most one '.', then optionally an exponent
// (a letter D, E or Q in either case with an optional sign, or a sign alone)
// and its digits. The pieces are kept as text so that a target can rebuild
// the number for another parser or compute its value by the rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keldoran::fuzz {

struct RealText {
  bool accepted = false;
  bool negative = false;
  std::string mantissa;            // the mantissa's characters as written, '.' included
  std::string significant;         // from the first nonzero mantissa digit to its last digit
  std::int64_t fraction_digits = 0;  // every digit after the '.'
  bool exponent_negative = false;
  std::string exponent;            // exponent digits without leading zeros
};

inline bool is_exponent_letter(char c) {
  return c == 'D' || c == 'E' || c == 'Q' || c == 'd' || c == 'e' || c == 'q';
}

inline RealText scan_real_text(std::string_view text) {
  RealText r;
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) r.negative = text[i++] == '-';
  bool point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (point) ++r.fraction_digits;
      if (!r.significant.empty() || c != '0') r.significant += c;
    } else {
      break;
    }
    r.mantissa += c;
  }
  if (i < n && (is_exponent_letter(text[i]) || text[i] == '+' || text[i] == '-')) {
    if (is_exponent_letter(text[i])) ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) r.exponent_negative = text[i++] == '-';
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (!r.exponent.empty() || text[i] != '0') r.exponent += text[i];
    }
  }
  r.accepted = i == n;
  return r;
}

}  // namespace keldoran::fuzz
