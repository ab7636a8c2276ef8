// GROUPS.TXT as the check reads it, on the cases the table tool's tests read
// too (tests/support/reach_groups_cases.txt): the two parsers agree.
#include "check/reach_groups.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/escaped_text.h"

namespace keldoran::check {
namespace {

// Turns a shared case file into expected groups and problems, then parses each case's names and
// group text and compares the two. The names go through parse_reach_names first, since the group
// parser takes them as input. Problems are compared as line numbers under the case file's own
// words, which word_for supplies.
struct GroupsCase {
  std::string title;
  std::string names;
  std::string text;
  std::vector<std::pair<std::string, std::vector<std::int64_t>>> groups;
  std::map<std::string, std::vector<std::int32_t>> problems;  // by the file's word for them
};

// Splits at commas: "3,12" gives 3, then 12 up to the end of the text. A lone "-" stands for a
// group without reaches.
std::vector<std::int64_t> reaches_listed(const std::string& text) {
  std::vector<std::int64_t> reaches;
  if (text == "-") return reaches;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    reaches.push_back(std::stoll(text.substr(at, comma - at)));
    at = comma + 1;
  }
  return reaches;
}

// A "case" line clears what the last case gathered and only "end" stores it, so a case without
// "end" is lost. A file that cannot be opened gives an empty list, not an error.
std::vector<GroupsCase> shared_cases() {
  std::ifstream file(KELDORAN_TEST_SUPPORT_DIR "/reach_groups_cases.txt", std::ios::binary);
  std::vector<GroupsCase> cases;
  GroupsCase current;
  for (std::string line; std::getline(file, line);) {
    const std::size_t colon = line.find(": ");
    const std::string key = line.substr(0, colon);
    // A bare "end" has no ": ", so the whole line is the key. Without this test npos + 2 would
    // wrap round to 1 and the value would be "nd".
    const std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 2);
    if (key == "case") current = {value, {}, {}, {}, {}};
    if (key == "names") current.names = unescaped(value);
    if (key == "text") current.text = unescaped(value);
    if (key == "group") {
      // Only the first blank separates, so "3,5 Old Mill" gives reaches 3 and 5 and the name "Old
      // Mill".
      const std::size_t blank = value.find(' ');
      current.groups.push_back({unescaped(value.substr(blank + 1)), reaches_listed(value.substr(0, blank))});
    }
    if (key == "skip" || key == "again" || key == "unknown" || key == "twice") {
      // The list for a word comes into being with its first problem; a case without problems keeps
      // an empty map, as the parsed side does.
      current.problems[key].push_back(std::stoi(value));
    }
    if (key == "end") cases.push_back(current);
  }
  return cases;
}

const char* word_for(GroupsProblem::Kind kind) {
  switch (kind) {
    case GroupsProblem::Kind::not_a_group_line: return "skip";
    case GroupsProblem::Kind::named_again: return "again";
    case GroupsProblem::Kind::unknown_reach: return "unknown";
    case GroupsProblem::Kind::reach_twice: return "twice";
  }
  // Reached only by a kind the switch does not list; the empty word is no key of the case file, so
  // the comparison then fails.
  return "";
}

TEST(ReachGroupsTest, ReadsTheSharedCasesAsTheTableToolDoes) {
  const std::vector<GroupsCase> cases = shared_cases();
  // With no cases the loop below would check nothing and the test would pass.
  ASSERT_GE(cases.size(), 5u) << "tests/support/reach_groups_cases.txt not read";
  for (const GroupsCase& c : cases) {
    SCOPED_TRACE(c.title);
    const ReachGroups read = parse_reach_groups(c.text, parse_reach_names(c.names).names);
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> groups;
    for (const ReachGroup& group : read.groups) groups.push_back({group.name, group.reaches});
    std::map<std::string, std::vector<std::int32_t>> problems;
    for (const GroupsProblem& problem : read.problems) problems[word_for(problem.kind)].push_back(problem.line);
    // Order counts here, both of the groups and of the reaches within each.
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(problems, c.problems);
  }
}

// A range reaching past any model's reaches names a reach no cell is in
// without listing every number up to its end.
TEST(ReachGroupsTest, AVastRangeStaysSmall) {
  // The end has twenty digits, more than a 64-bit integer holds, yet the list must stop at 100001
  // entries and no problem be reported.
  const ReachGroups read = parse_reach_groups("all,1-99999999999999999999\n", {});
  ASSERT_EQ(read.groups.size(), 1u);
  EXPECT_EQ(read.groups[0].reaches.size(), 100001u);
  EXPECT_EQ(read.groups[0].reaches.front(), 1);
  EXPECT_TRUE(read.problems.empty());
}

}  // namespace
}  // namespace keldoran::check
