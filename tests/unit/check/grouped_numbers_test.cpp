// Which commas of a record can be thousands separators: only well-formed
// grouped numbers, and only as many as the record's surplus of values
// allows; several that fit are all listed, none chosen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check/check_text_scans.h"
#include "check/grouped_numbers.h"

namespace keldoran::check {
namespace {

// A record as the reader splits it: ',' joins two values with no blank, ' '
// separates them.
std::vector<RecordToken> tokens_of(const std::string& record, std::vector<std::string>& store) {
  store.clear();
  std::vector<bool> joined;
  std::string current;
  bool comma = false;       // a comma since the last value
  bool after_value = false;  // a value, then only blanks
  for (std::size_t i = 0; i <= record.size(); ++i) {
    const char c = i < record.size() ? record[i] : ' ';
    if (c != ',' && c != ' ') {
      current += c;
      continue;
    }
    if (!current.empty()) {
      store.push_back(current);
      joined.push_back(comma);
      current.clear();
      comma = false;
      after_value = true;
    }
    if (c != ',') continue;
    if (comma || !after_value) {  // ",,": a null value between
      store.push_back("");
      joined.push_back(comma);
    }
    comma = true;
    after_value = false;
  }
  std::vector<RecordToken> tokens;
  for (std::size_t k = 0; k < store.size(); ++k) tokens.push_back({store[k], k > 0 && joined[k]});
  return tokens;
}

std::vector<std::string> spelled_all(const std::vector<RecordToken>& tokens, const std::vector<GroupedNumber>& numbers) {
  std::vector<std::string> out;
  for (const GroupedNumber& n : numbers) out.push_back(spelled(tokens, n));
  return out;
}

TEST(GroupedNumbers, OnlyWellFormedGroupsMakeANumber) {
  struct Case {
    const char* record;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      // A first group never starts with 0: "0,119.5" is two good values.
      {"FLUX_1,1,1,1,0,119.5,-1,234.5", {"-1,234.5"}},
      {"12,345.678", {"12,345.678"}},
      {"1234,567", {}},           // a first group holds at most three digits
      {"1,23", {}},               // later groups exactly three
      {"1,2345", {}},
      {"1,234,567.5", {"1,234", "1,234,567.5", "234,567.5"}},
      {"1,234.5,678", {"1,234.5"}},  // a fraction ends the number
      {"-7,125E+02", {"-7,125E+02"}},
      {"+7,125.", {"+7,125."}},
      {"7 125", {}},             // a blank is no thousands separator
      {"7,,125", {}},            // nor two commas
      {"7,125x", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> store;
    const std::vector<RecordToken> tokens = tokens_of(c.record, store);
    EXPECT_EQ(spelled_all(tokens, grouped_numbers(tokens)), c.numbers) << c.record;
  }
}

TEST(GroupedNumbers, TheSurplusDecidesWhichMayBeJoined) {
  struct Case {
    const char* record;
    long long surplus;
    std::vector<std::string> allowed;
    std::vector<std::string> not_allowed;
    bool single;
  };
  const Case cases[] = {
      {"FLUX_1,1,1,1,0,119.5,-1,234.5,3.5", 1, {"-1,234.5"}, {}, true},
      // Two places, one value too many: either may be it, the modeller says which.
      {"1,250.5,7,125.5", 1, {"1,250.5", "7,125.5"}, {}, false},
      {"1,250.5,7,125.5", 2, {"1,250.5", "7,125.5"}, {}, true},
      // A record that fits its cells, or is short, has no thousands separator.
      {"1,250.5,7,125.5", 0, {}, {"1,250.5", "7,125.5"}, false},
      {"1,250.5", -1, {}, {"1,250.5"}, false},
      // Three groups take two values; with one too many only its halves fit.
      {"1,234,567.5", 1, {"1,234", "234,567.5"}, {"1,234,567.5"}, false},
      {"1,234,567.5", 2, {"1,234,567.5"}, {"1,234", "234,567.5"}, true},
      // More surplus than any choice explains: none is allowed.
      {"1,250.5,3.5", 2, {}, {"1,250.5"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> store;
    const std::vector<RecordToken> tokens = tokens_of(c.record, store);
    const ThousandsVerdict verdict = judge_thousands(tokens, c.surplus);
    EXPECT_EQ(spelled_all(tokens, verdict.allowed), c.allowed) << c.record << " surplus " << c.surplus;
    EXPECT_EQ(spelled_all(tokens, verdict.not_allowed), c.not_allowed) << c.record << " surplus " << c.surplus;
    EXPECT_EQ(verdict.single_choice, c.single) << c.record << " surplus " << c.surplus;
  }
}

TEST(GroupedNumbers, JoinedIsTheNumberWithoutItsSeparators) {
  std::vector<std::string> store;
  const std::vector<RecordToken> tokens = tokens_of("-1,234,567.25", store);
  EXPECT_EQ(joined(tokens, {0, 3}), "-1234567.25");
}

TEST(GroupedNumbers, ManyPlacesAreWeighedWithoutEndlessSearch) {
  // Twenty pairs, ten values too many: the choices run into the hundreds of
  // thousands; every pair may still be one of them.
  std::string record;
  for (int k = 0; k < 20; ++k) record += (k ? "," : "") + std::string("1,250.5");
  std::vector<std::string> store;
  const std::vector<RecordToken> tokens = tokens_of(record, store);
  const ThousandsVerdict verdict = judge_thousands(tokens, 10);
  EXPECT_EQ(verdict.allowed.size(), 20u);
  EXPECT_FALSE(verdict.single_choice);
}

// The surplus of a record is counted in what it leaves unread, split as a
// run splits values.
TEST(GroupedNumbers, ValuesInTheUnreadRestAreCountedAsARunSplitsThem) {
  struct Case {
    const char* rest;
    long long values;
  };
  const Case cases[] = {{"", 0},           {"  \r", 0},        {"2.5", 1},       {"2.5 3.5", 2}, {"2.5,3.5", 2},
                        {"2.5 , 3.5", 2},  {"2.5,,3.5", 3},     {",,", 1},        {"1,234.5\t7", 3}};
  for (const Case& c : cases) EXPECT_EQ(values_in(c.rest), c.values) << c.rest;
}

}  // namespace
}  // namespace keldoran::check
