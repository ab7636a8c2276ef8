// REACHES.TXT as the check reads it, on the cases the table tool's tests read
// too (tests/support/reach_names_cases.txt): the two parsers agree.
#include "check/reach_names.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/escaped_text.h"

namespace keldoran::check {
namespace {

// Reads the shared name cases, runs parse_reach_names on each text and compares names and problem
// lines with what the case lists. Each case is gathered line by line into one NamesCase, and the
// parser's problems are sorted into two lists to match it.
struct NamesCase {
  std::string title;
  std::string text;
  std::vector<std::pair<std::int64_t, std::string>> names;
  std::vector<std::int32_t> skipped;
  std::vector<std::int32_t> again;
};

// Lines before "end" add to the current case, and "end" stores a copy; "case" must come first, as
// it empties all the lists.
std::vector<NamesCase> shared_cases() {
  std::ifstream file(KELDORAN_TEST_SUPPORT_DIR "/reach_names_cases.txt", std::ios::binary);
  std::vector<NamesCase> cases;
  NamesCase current;
  for (std::string line; std::getline(file, line);) {
    const std::size_t colon = line.find(": ");
    const std::string key = line.substr(0, colon);
    const std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 2);
    if (key == "case") current = {value, {}, {}, {}, {}};
    if (key == "text") current.text = unescaped(value);
    if (key == "name") {
      const std::size_t blank = value.find(' ');
      // The number stands before the first blank and the name is all the rest, so a name may
      // itself hold blanks.
      current.names.push_back({std::stoll(value.substr(0, blank)), unescaped(value.substr(blank + 1))});
    }
    if (key == "skip") current.skipped.push_back(std::stoi(value));
    if (key == "again") current.again.push_back(std::stoi(value));
    if (key == "end") cases.push_back(current);
  }
  return cases;
}

TEST(ReachNamesTest, ReadsTheSharedCasesAsTheTableToolDoes) {
  const std::vector<NamesCase> cases = shared_cases();
  ASSERT_GE(cases.size(), 5u) << "tests/support/reach_names_cases.txt not read";
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.title);
    const ReachNames read = parse_reach_names(c.text);
    std::vector<std::pair<std::int64_t, std::string>> names;
    // Names are compared in the order the parser's container yields them, so the case file must
    // list them in that order.
    for (const auto& [reach, named] : read.names) names.push_back({reach, named.name});
    std::vector<std::int32_t> skipped;
    std::vector<std::int32_t> again;
    // Every kind other than named_again counts as skipped, so a new kind of problem would land
    // there too.
    for (const NamesProblem& problem : read.problems) {
      (problem.kind == NamesProblem::Kind::named_again ? again : skipped).push_back(problem.line);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(skipped, c.skipped);
    EXPECT_EQ(again, c.again);
  }
}

}  // namespace
}  // namespace keldoran::check
