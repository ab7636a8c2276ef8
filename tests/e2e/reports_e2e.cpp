// Run-time reports and the environment settings that shape them: the
// traceback, the diagnostic log, the diagnostic stream and FOR_PRINT.
#include <gtest/gtest.h>

#include "harness.h"
#include "small_runs.h"

namespace keldoran::e2e {
namespace {

// Runs the program with incomplete inputs so that it ends with status 24 and a known report, then
// varies the environment to see where that report goes and whether a traceback follows. The cases
// are gathered in one table and checked together at the end. The FOR_PRINT case instead needs a
// run that completes, so it does not start from `base`.
TEST(ReportsE2E, EnvironmentSettings) {
  std::vector<Case> cases;
  // `err` keeps its default here, which expects an empty standard error; a case that should
  // display the report must set it.
  auto base = [](std::string name) {
    Case c{std::move(name)};
    c.files = {{"TRANSF.RIV", rf_only}, {"RF.TXT", "x\r\n"}};
    c.status = 24;
    c.after = created_empty();
    return c;
  };
  // Digits count by their value, not by their first character: 007 switches the traceback off,
  // while 000 in the next loop leaves it on.
  for (const char* on : {"true", "T", "yes", "Y", "1", "007"}) {
    Case c = base(std::string("FOR_DISABLE_STACK_TRACE=") + on + ": the report is one line");
    c.env = {{no_trace, on}};
    c.err = ErrorExpectation::exactly(wel_missing_report);
    cases.push_back(c);
  }
  for (const char* off : {"0", "000", "false", "no", ""}) {
    Case c = base(std::string("FOR_DISABLE_STACK_TRACE=") + off + ": the traceback stays");
    c.env = {{no_trace, off}};
    c.err = ErrorExpectation::report(wel_missing_report);
    cases.push_back(c);
  }
  {
    Case c = base("FOR_DIAGNOSTIC_LOG_FILE: the report is appended to the log as well");
    c.files["diag.log"] = "earlier\n";
    c.env = {{no_trace, "1"}, {"FOR_DIAGNOSTIC_LOG_FILE", "diag.log"}};
    c.err = ErrorExpectation::exactly(wel_missing_report);
    // The log is also an input, so it must be listed here or the harness would require it
    // unchanged.
    c.after["diag.log"] = "earlier\n" + wel_missing_report;
    cases.push_back(c);
  }
  {
    Case c = base("FOR_DISABLE_DIAGNOSTIC_DISPLAY: only the log receives the report");
    c.env = {{no_trace, "1"}, {"FOR_DIAGNOSTIC_LOG_FILE", "diag.log"}, {"FOR_DISABLE_DIAGNOSTIC_DISPLAY", "TRUE"}};
    // No log exists beforehand, so the program must create it; `err` stays empty because nothing
    // may be displayed.
    c.after["diag.log"] = wel_missing_report;
    cases.push_back(c);
  }
  {
    Case c = base("a log file that cannot be opened is skipped");
    c.env = {{no_trace, "1"}, {"FOR_DIAGNOSTIC_LOG_FILE", "no-such-dir/diag.log"}};
    c.err = ErrorExpectation::exactly(wel_missing_report);
    cases.push_back(c);
  }
  {
    Case c = base("FORT0: the diagnostic stream is appended to the file it names");
    c.files["fort0.txt"] = "before\n";
    c.env = {{no_trace, "1"}, {"FORT0", "fort0.txt"}};
    c.after["fort0.txt"] = "before\n" + wel_missing_report;
    cases.push_back(c);
  }
  {
    // `out` stays empty, since the completion message must go to the file instead of the console.
    Case c{"FOR_PRINT: console messages go to the file it names, cut to this run's records"};
    c.files = one_cell_inputs();
    c.files["messages.txt"] = "an old, long line of an earlier run\r\n";
    c.env = {{"FOR_PRINT", "messages.txt"}};
    c.after = one_cell_tables();
    c.after["messages.txt"] = " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\r\n";
    cases.push_back(c);
  }
  for (const Case& c : cases) check_case(c);
}

TEST(ReportsE2E, LogFileHoldsExactlyTheDisplayedReportWithTraceback) {
  TempDir dir;
  dir.write("TRANSF.RIV", rf_only);
  dir.write("RF.TXT", "x\r\n");
  dir.write("diag.log", "earlier\n");
  // This bypasses check_case because the traceback text is not known beforehand: the log has to be
  // compared with what this very run displayed. The braces nest as options, `env` list and one
  // pair, which relies on `env` being the first member of RunOptions.
  RunResult result = run_in(dir, {{{"FOR_DIAGNOSTIC_LOG_FILE", "diag.log"}}});
  EXPECT_EQ(result.status, 24);
  EXPECT_TRUE(matches_report_with_traceback(result.err, expand_paths(wel_missing_report, dir.path()))) << result.err;
  // A missing log reads as empty text and so fails the comparison.
  EXPECT_EQ(dir.read("diag.log").value_or(""), "earlier\n" + result.err);
}

}  // namespace
}  // namespace keldoran::e2e
