// What the text of a value says about the mistake that made it: a number
// with a comma inside, a field of asterisks, a quoted number, a no-data
// value. Pure looks at characters; the reading itself is the reader's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keldoran::check {

// The number a value's text stands for, read by the run's own conversion
// to double precision (so "1.5D3" and "2.5-3" are numbers, as to a run);
// nullopt when it is none, or has no digit. Beyond the range of a double
// it is infinite.
std::optional<double> number_in(std::string_view text);

// A group of digits right after a comma: "749.26" after the "-10," of
// "-10,749.26" is a thousands group when the part before the comma has one
// to three digits, the first not 0, and the group three digits followed by a point, an
// exponent, a separator or the record's end.
bool starts_thousands_group(std::string_view before_comma, std::string_view after_comma);
// "1,25": digits, a comma, digits: a decimal comma.
bool starts_decimal_fraction(std::string_view before_comma, std::string_view after_comma);

// The values a run splits `text` into: separated by blanks, tabs or one
// comma; two commas with nothing between hold a null value.
long long values_in(std::string_view text);

// "****" and the like: a number too wide for its field.
bool is_overflowed_field(std::string_view text);
// A quoted value whose inside is a number.
bool is_quoted_number(std::string_view text);
// A word: starts with a letter (or '#', '!'), as a heading or comment does.
bool is_word(std::string_view text);
// The magnitude of a no-data value: 1.0E+20 and more.
bool is_huge(double value);
// -999, -999.9, -999.99, -9999, -99999.
bool is_no_data_pattern(double value);

// The text with bytes a terminal would not show written as <XX>, cut to
// `limit` characters.
std::string printable(std::string_view text, std::size_t limit = 40);

}  // namespace keldoran::check
