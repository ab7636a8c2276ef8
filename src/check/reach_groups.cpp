#include "check/reach_groups.h"

#include <algorithm>
#include <optional>

namespace keldoran::check {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

std::string folded(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

// Digits only, 1 and up; beyond any reach a model has it saturates (a reach
// no cell is in all the same).
std::optional<std::int64_t> reach_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t reach = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    reach = std::min<std::int64_t>(reach * 10 + (c - '0'), INT64_C(1) << 40);
  }
  if (reach < 1) return std::nullopt;
  return reach;
}

// The reaches a member stands for: a number, a range or a name; none when
// it is neither.
std::vector<std::int64_t> reaches_of(const std::string& member, const std::map<std::string, std::int64_t>& by_name) {
  if (const auto reach = reach_number(member)) return {*reach};
  const std::size_t dash = member.find('-');
  if (dash != std::string::npos) {
    const auto first = reach_number(std::string_view(member).substr(0, dash));
    const auto last = reach_number(std::string_view(member).substr(dash + 1));
    // A range past any model's reaches would be a list without end: such a
    // reach is in no cell, and its group is told so, once.
    if (first && last && *first <= *last) {
      std::vector<std::int64_t> span;
      for (std::int64_t reach = *first; reach <= std::min(*last, *first + 100000); ++reach) span.push_back(reach);
      return span;
    }
  }
  const auto named = by_name.find(folded(member));
  if (named == by_name.end()) return {};
  return {named->second};
}

// Where the quoted member opening at `open` ends (its closing quote), as
// the table tool matches it: as many characters and doubled quotes as there
// are, then a quote, giving back doubled quotes from the end when none
// follows; npos when there is no closing quote.
std::size_t closing_quote(std::string_view text, std::size_t open) {
  std::vector<std::size_t> pairs;
  std::size_t at = open + 1;
  while (at < text.size()) {
    if (text[at] != '"') {
      ++at;
    } else if (at + 1 < text.size() && text[at + 1] == '"') {
      pairs.push_back(at);
      at += 2;
    } else {
      return at;
    }
  }
  return pairs.empty() ? std::string_view::npos : pairs.back();
}

std::string undoubled(std::string_view quoted) {
  std::string out;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    out += quoted[i];
    if (quoted[i] == '"' && i + 1 < quoted.size() && quoted[i + 1] == '"') ++i;
  }
  return out;
}

// The members after the group's comma: quoted names, or runs of characters
// other than blanks, commas and quotes; anything else between them is passed.
std::vector<std::string> members_of(std::string_view text) {
  std::vector<std::string> members;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '"') {
      const std::size_t close = closing_quote(text, at);
      if (close != std::string_view::npos) {
        members.push_back(undoubled(text.substr(at + 1, close - at - 1)));
        at = close + 1;
        continue;
      }
    } else if (!is_blank(c) && c != ',') {
      std::size_t end = at;
      while (end < text.size() && !is_blank(text[end]) && text[end] != ',' && text[end] != '"') ++end;
      members.emplace_back(text.substr(at, end - at));
      at = end;
      continue;
    }
    ++at;
  }
  return members;
}

// Names by their folded text; a name two reaches have is the later line's.
std::map<std::string, std::int64_t> names_by_text(const std::map<std::int64_t, ReachName>& names) {
  std::map<std::string, std::pair<std::int32_t, std::int64_t>> latest;
  for (const auto& [reach, named] : names) {
    auto& slot = latest[folded(named.name)];
    if (named.line >= slot.first) slot = {named.line, reach};
  }
  std::map<std::string, std::int64_t> by_name;
  for (const auto& [text, found] : latest) by_name[text] = found.second;
  return by_name;
}

}  // namespace

ReachGroups parse_reach_groups(std::string_view text, const std::map<std::int64_t, ReachName>& names) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::map<std::string, std::int64_t> by_name = names_by_text(names);
  ReachGroups result;
  bool header_allowed = true;
  std::int32_t number = 0;
  while (!text.empty()) {
    const std::string_view line = trimmed(take_line(text));
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t comma = line.find(',');
    const std::string group(trimmed(line.substr(0, comma)));
    const std::string_view rest = comma == std::string_view::npos ? std::string_view() : trimmed(line.substr(comma + 1));
    const bool header = header_allowed && folded(group) == "group" && folded(rest) == "reaches";
    header_allowed = false;
    if (header) continue;
    GroupsProblem problem{GroupsProblem::Kind::not_a_group_line, number, std::string(line), group, {}, 0};
    const std::vector<std::string> members = members_of(rest);
    if (comma == std::string_view::npos || group.empty() || members.empty()) {
      result.problems.push_back(problem);
      continue;
    }
    const auto same_name = [&](const ReachGroup& g) { return g.name == group; };
    if (std::any_of(result.groups.begin(), result.groups.end(), same_name)) {
      problem.kind = GroupsProblem::Kind::named_again;
      result.problems.push_back(problem);
      continue;
    }
    ReachGroup made{group, number, {}};
    for (const std::string& member : members) {
      const std::vector<std::int64_t> found = reaches_of(member, by_name);
      if (found.empty()) {
        problem.kind = GroupsProblem::Kind::unknown_reach;
        problem.member = member;
        result.problems.push_back(problem);
        continue;
      }
      bool told = false;
      for (const std::int64_t reach : found) {
        if (std::find(made.reaches.begin(), made.reaches.end(), reach) == made.reaches.end()) {
          made.reaches.push_back(reach);
        } else if (!told) {
          told = true;
          problem.kind = GroupsProblem::Kind::reach_twice;
          problem.reach = reach;
          result.problems.push_back(problem);
        }
      }
    }
    result.groups.push_back(std::move(made));
  }
  return result;
}

}  // namespace keldoran::check
