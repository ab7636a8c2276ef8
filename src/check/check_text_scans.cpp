/*
 * Judges the characters of one value, or of the two sides of a comma, and keeps no state between
 * calls. number_in hands the text to the run's conversion, and is_quoted_number builds on it once
 * the quotes are peeled off. Both comma tests rely on whole_digits, and both can say yes to the
 * same text, as for "1" and "250", so a caller must choose between them.
 */
#include "check/check_text_scans.h"

#include <algorithm>
#include <cmath>

#include "numbers/conversions.h"

namespace keldoran::check {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_exponent(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q'; }

// [sign] digits, and how many digits.
std::size_t whole_digits(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t start = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  // 0 stands both for no digits and for a foreign character: "-" and "12a" give 0, "-10" gives 2.
  return i == text.size() ? i - start : 0;
}

}  // namespace

std::optional<double> number_in(std::string_view text) {
  if (text.empty() || text.size() > 60) return std::nullopt;
  // Text without a digit is turned away before the conversion sees it, so a lone sign or point is
  // never taken as a number.
  if (std::none_of(text.begin(), text.end(), is_digit)) return std::nullopt;
  const numbers::ParseResult<double> parsed = numbers::text_to_real64(text.data(), text.size());
  switch (parsed.status) {
    case numbers::ParseStatus::parsed: return parsed.value;
    case numbers::ParseStatus::out_of_range:
      // Beyond any double: a no-data value of a thousand digits, say.
      return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    case numbers::ParseStatus::bad_character: break;
  }
  return std::nullopt;
}

bool starts_thousands_group(std::string_view before_comma, std::string_view after_comma) {
  const std::size_t digits = whole_digits(before_comma);
  if (digits < 1 || digits > 3) return false;
  // No group starts with 0: "0,119" is two values, never one.
  if (before_comma[before_comma.size() - digits] == '0') return false;
  if (after_comma.size() < 3 || !is_digit(after_comma[0]) || !is_digit(after_comma[1]) || !is_digit(after_comma[2])) {
    return false;
  }
  if (after_comma.size() == 3) return true;
  const char next = after_comma[3];
  return next == '.' || next == ',' || next == ' ' || next == '\t' || is_exponent(next);
}

bool starts_decimal_fraction(std::string_view before_comma, std::string_view after_comma) {
  if (whole_digits(before_comma) == 0) return false;
  std::size_t i = 0;
  while (i < after_comma.size() && is_digit(after_comma[i])) ++i;
  if (i == 0) return false;
  return i == after_comma.size() || after_comma[i] == ' ' || after_comma[i] == '\t' || is_exponent(after_comma[i]);
}

long long values_in(std::string_view text) {
  long long count = 0;
  bool in_value = false;
  bool comma = false;  // a comma since the last value
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r') {
      in_value = false;
      continue;
    }
    if (c == ',') {
      // In "1,,3" the 1, the second comma and the 3 each add one, giving 3. Blanks leave `comma`
      // as it is, so "1, ,3" gives 3 too.
      if (comma) ++count;  // ",,": a null value between
      comma = true;
      in_value = false;
      continue;
    }
    if (!in_value) ++count;
    in_value = true;
    comma = false;
  }
  return count;
}

bool is_overflowed_field(std::string_view text) {
  return !text.empty() && text.find_first_not_of('*') == std::string_view::npos;
}

bool is_quoted_number(std::string_view text) {
  if (text.size() < 3 || (text.front() != '"' && text.front() != '\'')) return false;
  const std::size_t close = text.find(text.front(), 1);
  if (close == std::string_view::npos) return false;
  std::string_view inside = text.substr(1, close - 1);
  while (!inside.empty() && inside.front() == ' ') inside.remove_prefix(1);
  while (!inside.empty() && inside.back() == ' ') inside.remove_suffix(1);
  return number_in(inside).has_value();
}

bool is_word(std::string_view text) {
  return !text.empty() && (is_letter(text[0]) || text[0] == '#' || text[0] == '!' || text[0] == '%');
}

// Infinities from number_in count as huge; a NaN compares false and does not.
bool is_huge(double value) { return std::fabs(value) >= 1.0e20; }

bool is_no_data_pattern(double value) {
  // The comparison is exact, so the value must come straight from a double conversion: -999.9
  // rounded to single precision first is another double and would not match.
  return value == -999.0 || value == -999.9 || value == -999.99 || value == -9999.0 || value == -99999.0;
}

std::string printable(std::string_view text, std::size_t limit) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // The limit counts bytes of the input, not of the result: a hidden byte takes four characters,
  // as 13 becomes <0D>, so the result can be longer than `limit`.
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += '<';
      out += hex[c >> 4];
      out += hex[c & 15];
      out += '>';
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}

}  // namespace keldoran::check
