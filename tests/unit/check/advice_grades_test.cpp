// Every kind of finding has one grade; a finding may grade its own advice.
#include "check/advice_grades.h"

#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "check/stop_causes.h"

namespace keldoran::check {
namespace {

// Fills a set of kinds while walking the grade table, then looks up the kind of each stop cause in
// that set, so the second loop depends on the first. The other test passes hand-made findings to
// advice_safety and compares the word for the grade.
TEST(AdviceGradesTest, KindsAreUniqueIdsAndEveryStopCauseIsGraded) {
  const std::regex id("[a-z0-9]+(-[a-z0-9]+)*");
  std::set<std::string_view> kinds;
  for (const KindGrade& grade : kind_grades()) {
    EXPECT_TRUE(std::regex_match(std::string(grade.kind), id)) << grade.kind;
    EXPECT_TRUE(kinds.insert(grade.kind).second) << grade.kind << " twice";
    EXPECT_NE(grade.safety, AdviceSafety::unset) << grade.kind;
  }
  for (const StopCause& cause : stop_causes()) EXPECT_EQ(kinds.count(cause.kind), 1u) << cause.kind;
}

TEST(AdviceGradesTest, AFindingsOwnGradeComesFirstAndAnUnknownKindNeedsInput) {
  Finding finding;
  finding.kind = "byte-order-mark";
  EXPECT_EQ(safety_word(advice_safety(finding)), "safe");
  // The kind stays "byte-order-mark", so only the finding's own grade can turn the earlier "safe"
  // into "maybe".
  finding.safety = AdviceSafety::maybe;
  EXPECT_EQ(safety_word(advice_safety(finding)), "maybe");
  Finding unknown;
  unknown.kind = "something-new";
  EXPECT_EQ(safety_word(advice_safety(unknown)), "needs-input");
}

}  // namespace
}  // namespace keldoran::check
