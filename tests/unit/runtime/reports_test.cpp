// Run-time reports: line layout by severity and the catalogue.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/reports.h"
#include "support/unit_file_fixture.h"

namespace keldoran::runtime {
namespace {

TEST(Reports, LineBySeverityWithPlaceholdersFilled) {
  struct Case {
    Condition condition;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {make_condition(Severity::error, 200), "forrtl: error (200): program aborting due to NAME event\n"},
      // The catalogue is keyed by the whole value, severity included.
      {make_condition(Severity::info, 29), "forrtl: info (29): Message not found\n"},
      {make_condition(Severity::none, 24), "forrtl (24): Message not found\n"},
      {make_condition(Severity::error, 999), "forrtl: error (999): Message not found\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    report_condition(c.condition, 8, "NAME");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
  }
}

TEST(Reports, SevereReportEndsTheRunWithItsConditionValue) {
  keldoran::testing::enable_traceback();
  // The fixtures that run before this one in a single process (as the
  // emulated stage runs the unit tests) switch to the re-executing style,
  // whose children did not reach these statements; this test needs the
  // forking style it was written for.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(report_condition(conditions::file_not_found, 8, "/d/TRANSF.RIV"), ::testing::ExitedWithCode(29),
              "^forrtl: severe \\(29\\): file not found, unit 8, file /d/TRANSF.RIV\nImage");
  EXPECT_EXIT(report_processor_exception(conditions::array_bounds), ::testing::ExitedWithCode(161),
              "^forrtl: severe \\(161\\): Program Exception - array bounds exceeded\nImage +PC +Routine +Line +Source");
}

}  // namespace
}  // namespace keldoran::runtime
