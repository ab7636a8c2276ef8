#include "check/check_text_scans.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace keldoran::check {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool ends_word(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// [sign] digits ',' digits [exponent letter [sign] digits]
bool looks_like_decimal_comma(std::string_view word) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < word.size() && is_digit(word[i])) ++i;
    return i > start;
  };
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  if (!digits() || i == word.size() || word[i] != ',') return false;
  ++i;
  if (!digits()) return false;
  if (i == word.size()) return true;
  if (std::strchr("EeDdQq", word[i]) == nullptr) return false;
  ++i;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  return digits() && i == word.size();
}

bool uses_decimal_point(std::string_view bytes) {
  for (std::size_t i = bytes.find('.'); i != std::string_view::npos; i = bytes.find('.', i + 1)) {
    if (i + 1 < bytes.size() && is_digit(bytes[i + 1])) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> load_file(const std::string& name) {
  platform::OpenResult opened = platform::open_file(name.c_str(), platform::Access::read_only,
                                                    platform::Creation::open_existing);
  if (opened.failure != platform::OpenFailure::none) return std::nullopt;
  std::string bytes;
  char block[65536];
  for (;;) {
    platform::IoResult got = platform::read_bytes(opened.file, block, sizeof block);
    if (got.os_error != 0) {
      platform::close_file(opened.file);
      return std::nullopt;
    }
    if (got.count == 0) break;
    bytes.append(block, got.count);
  }
  platform::close_file(opened.file);
  return bytes;
}

std::string_view byte_order_mark(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return "UTF-8";
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return "UTF-16";
  return {};
}

DecimalCommas find_decimal_commas(std::string_view bytes) {
  DecimalCommas found;
  if (!uses_decimal_point(bytes)) return found;
  std::size_t counted_to = 0;  // lines counted up to here
  std::int32_t line = 1;
  std::size_t next = 0;
  for (std::size_t comma = bytes.find(',', next); comma != std::string_view::npos; comma = bytes.find(',', next)) {
    std::size_t start = comma;
    while (start > 0 && !ends_word(bytes[start - 1])) --start;
    std::size_t end = comma;
    while (end < bytes.size() && !ends_word(bytes[end])) ++end;
    next = end;
    const std::string_view word = bytes.substr(start, end - start);
    if (!looks_like_decimal_comma(word)) continue;
    if (found.count++ > 0) continue;
    line += static_cast<std::int32_t>(std::count(bytes.begin() + counted_to, bytes.begin() + start, '\n'));
    counted_to = start;
    const std::size_t line_start = bytes.rfind('\n', start == 0 ? 0 : start - 1);
    const std::size_t first = (line_start == std::string_view::npos || start == 0) ? 0 : line_start + 1;
    found.first_line = line;
    found.first_column = start - first + 1;
    found.first_text = std::string(word);
  }
  return found;
}

}  // namespace keldoran::check
