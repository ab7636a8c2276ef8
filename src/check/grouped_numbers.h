// Whether commas in a record can be thousands separators: a number such as
// "-1,234.5" that a run reads as two values. A comma is only ever a
// thousands separator where the record holds more values than its cells
// and a well-formed grouped number accounts for the surplus; where several
// fit, the modeller has to say which, since joining the wrong pair would
// change two good values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace keldoran::check {

// One value of a record as the reader split it.
struct RecordToken {
  std::string_view text;
  // Joined to the value before by a single comma, with no blank: the two
  // could be one number written with a separator.
  bool comma_joined = false;
};

// Tokens [first, first + tokens) read as one grouped number: a first group
// of 1 to 3 digits not starting with 0 (a sign allowed), then groups of
// exactly 3 digits, the last of which may carry a fraction or exponent.
// It accounts for tokens - 1 values of surplus.
struct GroupedNumber {
  std::size_t first = 0;
  std::size_t tokens = 2;
  bool operator==(const GroupedNumber& other) const { return first == other.first && tokens == other.tokens; }
};

// "-1", "12", "123": a grouped number's first group.
bool is_first_group(std::string_view text);
// "234": a group between two others.
bool is_middle_group(std::string_view text);
// "234", "234.5", "234.5E+02": the last group.
bool is_last_group(std::string_view text);

// Every grouped number the tokens could hold, from `from` on, in token
// order (shorter before longer at the same start).
std::vector<GroupedNumber> grouped_numbers(const std::vector<RecordToken>& tokens, std::size_t from = 0);

struct ThousandsVerdict {
  // The grouped numbers some choice of non-overlapping ones, joined, would
  // bring the record to its count: `surplus` values fewer.
  std::vector<GroupedNumber> allowed;
  // Well-formed, but no choice that fits the count holds them.
  std::vector<GroupedNumber> not_allowed;
  // Exactly one choice fits: the join is then likely, though still not
  // certain (a good value may look like a group).
  bool single_choice = false;
};

// Judges a record holding `surplus` values more than its cells.
// `surplus` <= 0 allows none: commas never make a record short.
ThousandsVerdict judge_thousands(const std::vector<RecordToken>& tokens, long long surplus, std::size_t from = 0);

// The grouped number as the record spells it ("-1,234.5"), and joined
// ("-1234.5").
std::string spelled(const std::vector<RecordToken>& tokens, const GroupedNumber& number);
std::string joined(const std::vector<RecordToken>& tokens, const GroupedNumber& number);

}  // namespace keldoran::check
