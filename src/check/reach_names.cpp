/*
 * Turns the text of a names list into a map from reach number to name, with a list of the lines it
 * could not use. parse_reach_names takes lines off the front of the text until none is left; each
 * is skipped, stored or reported under its number, which counts blank and '#' lines too. The
 * reader of reach groups cuts its lines with the same trimmed and take_line.
 */
#include "check/reach_names.h"

#include <algorithm>

namespace keldoran::check {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string unquoted(std::string_view name) {
  if (name.size() < 2 || name.front() != '"' || name.back() != '"') return std::string(name);
  std::string out;
  name = name.substr(1, name.size() - 2);
  for (std::size_t i = 0; i < name.size(); ++i) {
    out += name[i];
    if (name[i] == '"' && i + 1 < name.size() && name[i + 1] == '"') ++i;
  }
  return out;
}

bool is_header_word(std::string_view field) {
  static constexpr std::string_view word = "reach";
  return field.size() == word.size() &&
         std::equal(field.begin(), field.end(), word.begin(), [](char a, char b) { return (a | 0x20) == b; });
}

// Digits only; a number beyond any reach a model has saturates (it names a
// reach that no cell has all the same).
bool reach_number(std::string_view field, std::int64_t& reach) {
  if (field.empty()) return false;
  reach = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return false;
    // The cap is applied after each digit, so reach * 10 + 9 stays near 1.1e13 and cannot
    // overflow, however long the field is.
    reach = std::min<std::int64_t>(reach * 10 + (c - '0'), INT64_C(1) << 40);
  }
  return true;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view take_line(std::string_view& text) {
  std::size_t end = text.find_first_of("\r\n");
  const std::string_view line = text.substr(0, end);
  if (end == std::string_view::npos) end = text.size();
  else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
  // With no line end left, end is the text's size and end + 1 would pass it; the minimum leaves
  // the text empty, which ends the caller's loop.
  text.remove_prefix(std::min(end + 1, text.size()));
  return line;
}

ReachNames parse_reach_names(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  ReachNames result;
  bool header_allowed = true;
  std::int32_t number = 0;
  while (!text.empty()) {
    const std::string_view raw = take_line(text);
    ++number;
    const std::string_view line = trimmed(raw);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t comma = line.find(',');
    const std::string_view reach_field = trimmed(line.substr(0, comma));
    const bool header = header_allowed && is_header_word(reach_field);
    header_allowed = false;
    if (header) continue;
    // trimmed returns a view into the temporary string from unquoted, so the copy must be made
    // within this statement. Blanks inside the quotes go too: a name of quoted blanks alone ends
    // up empty and is a problem.
    const std::string name =
        comma == std::string_view::npos ? std::string() : std::string(trimmed(unquoted(trimmed(line.substr(comma + 1)))));
    std::int64_t reach = 0;
    if (name.empty() || !reach_number(reach_field, reach) || reach < 1) {
      result.problems.push_back({NamesProblem::Kind::not_a_name_line, number, std::string(line), 0, {}});
      continue;
    }
    if (!result.names.emplace(reach, ReachName{name, number}).second) {
      result.problems.push_back({NamesProblem::Kind::named_again, number, std::string(line), reach, name});
    }
  }
  return result;
}

}  // namespace keldoran::check
