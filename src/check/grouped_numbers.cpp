#include "check/grouped_numbers.h"

namespace keldoran::check {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool three_digits(std::string_view text) {
  return text.size() >= 3 && is_digit(text[0]) && is_digit(text[1]) && is_digit(text[2]);
}

// ".5", "E+02", ".5E-3" or nothing: what may follow the last group.
bool is_fraction_or_exponent(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == digits) return false;
  }
  return i == text.size();
}

// Depth-first: can non-overlapping numbers from `at` on account for
// exactly `left` values? Marks those that take part in some such choice.
// `choices` counts the choices found.
struct Search {
  const std::vector<GroupedNumber>& numbers;
  std::vector<bool> used_in_fit;
  std::vector<std::size_t> chosen;
  int choices = 0;
  long steps = 0;  // the search gives up past `step_limit`: `exhausted` is then false
  bool exhausted = true;

  static constexpr long step_limit = 100000;

  void run(std::size_t at, std::size_t free_from, long long left) {
    if (++steps > step_limit) {
      exhausted = false;
      return;
    }
    if (left == 0) {
      ++choices;
      for (std::size_t k : chosen) used_in_fit[k] = true;
      return;
    }
    for (std::size_t k = at; k < numbers.size(); ++k) {
      const GroupedNumber& n = numbers[k];
      const long long takes = static_cast<long long>(n.tokens) - 1;
      if (n.first < free_from || takes > left) continue;
      chosen.push_back(k);
      run(k + 1, n.first + n.tokens, left - takes);
      chosen.pop_back();
    }
  }
};

// Beyond this many places the choices are too many to weigh: the record is
// judged on what it shows without them.
constexpr std::size_t most_weighed = 24;

}  // namespace

bool is_first_group(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.empty() || text.size() > 3 || text[0] == '0') return false;
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

bool is_middle_group(std::string_view text) { return text.size() == 3 && three_digits(text); }

bool is_last_group(std::string_view text) { return three_digits(text) && is_fraction_or_exponent(text.substr(3)); }

std::vector<GroupedNumber> grouped_numbers(const std::vector<RecordToken>& tokens, std::size_t from) {
  std::vector<GroupedNumber> found;
  for (std::size_t first = from; first + 1 < tokens.size(); ++first) {
    if (!is_first_group(tokens[first].text)) continue;
    for (std::size_t last = first + 1; last < tokens.size() && tokens[last].comma_joined; ++last) {
      if (is_last_group(tokens[last].text)) found.push_back({first, last - first + 1});
      if (!is_middle_group(tokens[last].text)) break;
    }
  }
  return found;
}

ThousandsVerdict judge_thousands(const std::vector<RecordToken>& tokens, long long surplus, std::size_t from) {
  ThousandsVerdict verdict;
  const std::vector<GroupedNumber> numbers = grouped_numbers(tokens, from);
  if (surplus <= 0 || numbers.empty() || numbers.size() > most_weighed) {
    if (numbers.size() <= most_weighed) verdict.not_allowed = numbers;
    return verdict;
  }
  Search search{numbers, std::vector<bool>(numbers.size(), false), {}};
  search.run(0, 0, surplus);
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    // A search cut short rules nothing out that could fit by itself.
    const bool fits = search.used_in_fit[k] ||
                      (!search.exhausted && static_cast<long long>(numbers[k].tokens) - 1 <= surplus);
    (fits ? verdict.allowed : verdict.not_allowed).push_back(numbers[k]);
  }
  verdict.single_choice = search.exhausted && search.choices == 1;
  return verdict;
}

std::string spelled(const std::vector<RecordToken>& tokens, const GroupedNumber& number) {
  std::string text;
  for (std::size_t k = number.first; k < number.first + number.tokens && k < tokens.size(); ++k) {
    if (k > number.first) text += ',';
    text += tokens[k].text;
  }
  return text;
}

std::string joined(const std::vector<RecordToken>& tokens, const GroupedNumber& number) {
  std::string text;
  for (std::size_t k = number.first; k < number.first + number.tokens && k < tokens.size(); ++k) text += tokens[k].text;
  return text;
}

}  // namespace keldoran::check
