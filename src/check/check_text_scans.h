// Looks at the bytes of an input file for mistakes the reader takes
// silently or reports without naming the cause: a byte order mark, numbers
// written with a decimal comma.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keldoran::check {

// The whole file, read without changing it; nullopt when it cannot be read.
std::optional<std::string> load_file(const std::string& name);

// The name of the byte order mark the bytes start with, or empty.
std::string_view byte_order_mark(std::string_view bytes);

// Tokens of the form digits, comma, digits (with no blank), counted in a
// file whose other numbers use a decimal point.
struct DecimalCommas {
  long long count = 0;
  std::int32_t first_line = 0;
  std::size_t first_column = 0;
  std::string first_text;
};
DecimalCommas find_decimal_commas(std::string_view bytes);

}  // namespace keldoran::check
