// Connection of the files: inputs and outputs missing, existing, not
// accessible, and a run without a standard output.
#include <gtest/gtest.h>

#include "harness.h"
#include "small_runs.h"

namespace keldoran::e2e {
namespace {

// Runs the program on small inputs and checks standard error, exit status and the bytes of the
// files left behind. The first two tests fill a list of cases, each with its starting files, modes
// and environment beside the expected outcome, and pass them one by one to check_case. The last
// test calls run_in itself, since it needs standard output closed, and compares the result by
// hand.
TEST(ConnectionE2E, MissingAndCreatedFiles) {
  std::vector<Case> cases;
  {
    Case c{"TRANSF.RIV missing: nothing else is opened or created"};
    c.err = ErrorExpectation::report(unit_report(29, "file not found", 8, "TRANSF.RIV"));
    c.status = 29;
    // An expected value of nullopt means the file must be absent. TRANSF.WEL is listed with the
    // outputs because a run that gets further creates it empty when it is missing.
    for (const char* name : {"RF.TXT", "TO.TXT", "FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TRANSF.WEL"}) c.after[name] = std::nullopt;
    cases.push_back(c);
  }
  {
    Case c{"RF.TXT missing: no output file is created"};
    c.files = {{"TRANSF.RIV", rf_only}};
    c.err = ErrorExpectation::report(unit_report(29, "file not found", 9, "RF.TXT"));
    c.status = 29;
    for (const char* name : {"TO.TXT", "FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TRANSF.WEL"}) c.after[name] = std::nullopt;
    cases.push_back(c);
  }
  {
    Case c{"TRANSF.WEL missing: created empty, then end of file on unit 13"};
    c.files = {{"TRANSF.RIV", rf_only}, {"RF.TXT", "x\r\n"}};
    c.err = ErrorExpectation::report(wel_missing_report);
    c.status = 24;
    c.after = created_empty();
    cases.push_back(c);
  }
  {
    Case c{"existing output files keep their bytes when the run fails before writing"};
    c.files = {{"TRANSF.RIV", rf_only}, {"RF.TXT", "x\r\n"}, {"TO.TXT", "old to\r\n"}, {"FROM2.TXT", "old\nbytes"}};
    c.err = ErrorExpectation::report(wel_missing_report);
    c.status = 24;
    // This assignment replaces the whole map, so it has to come before the two entries that differ
    // from an empty file.
    c.after = created_empty();
    c.after["TO.TXT"] = "old to\r\n";
    c.after["FROM2.TXT"] = "old\nbytes";
    cases.push_back(c);
  }
  {
    Case c{"an empty TRANSF.WEL is end of file on unit 13"};
    c.files = {{"TRANSF.RIV", rf_only}, {"RF.TXT", "x\r\n"}, {"TRANSF.WEL", ""}};
    // The cases in this file set the variable to "true", "1" or "y", so each spelling is tried
    // against an exact match of standard error.
    c.env = {{no_trace, "true"}};
    c.err = ErrorExpectation::exactly(wel_missing_report);
    c.status = 24;
    c.after = created_empty();
    cases.push_back(c);
  }
  {
    Case c{"an output file longer than this run's tables is cut to them"};
    c.files = one_cell_inputs();
    // 900 lines of 33 bytes make 29700 old bytes; any left after the new table would fail the byte
    // comparison.
    c.files["FROM1.TXT"] = repeat("previous run's much longer line\r\n", 900);
    c.out = " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\r\n";
    c.after = one_cell_tables();
    cases.push_back(c);
  }
  for (const Case& c : cases) check_case(c);
}

TEST(ConnectionE2E, PermissionsAsAnUnprivilegedUser) {
  std::vector<Case> cases;
  {
    Case c{"an input that may not even be read: condition 9"};
    c.files = {{"TRANSF.RIV", rf_only}};
    c.modes = {{"TRANSF.RIV", 0000}};
    // Root passes permission checks whatever the mode, so mode 0000 denies the read only to an
    // ordinary user.
    c.unprivileged = true;
    c.posix_only = true;
    c.env = {{no_trace, "1"}};
    c.err = ErrorExpectation::exactly(
        "forrtl: severe (9): permission to access file denied, unit 8, file {DIR}/TRANSF.RIV\n");
    c.status = 9;
    cases.push_back(c);
  }
  {
    Case c{"read-only inputs are opened for reading and read normally"};
    c.files = one_cell_inputs();
    c.modes = {{"TRANSF.RIV", 0444}, {"RF.TXT", 0444}, {"TRANSF.WEL", 0444}};
    c.unprivileged = true;
    c.posix_only = true;
    c.out = " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\r\n";
    c.after = one_cell_tables();
    cases.push_back(c);
  }
  {
    Case c{"a read-only TO.TXT, the last table: condition 47 before the first table is written, all kept"};
    c.files = one_cell_inputs();
    // All four tables start with known bytes, so cutting or writing even FROM1.TXT, the first in
    // order, before TO.TXT is refused would show.
    for (const char* name : {"FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"}) c.files[name] = "kept\r\n";
    c.modes = {{"TO.TXT", 0444}};
    c.unprivileged = true;
    c.posix_only = true;
    c.env = {{no_trace, "y"}};
    c.err = ErrorExpectation::exactly("forrtl: severe (47): write to READONLY file, unit 10, file {DIR}/TO.TXT\n");
    c.status = 47;
    for (const char* name : {"FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"}) c.after[name] = "kept\r\n";
    cases.push_back(c);
  }
  for (const Case& c : cases) check_case(c);
}

TEST(ConnectionE2E, WithoutStandardOutputTheMessageFailsAndNoFileIsTouched) {
  if (Target::current().windows) GTEST_SKIP() << "the failure's text is the platform's own";
  TempDir dir;
  for (const auto& [name, bytes] : one_cell_inputs()) dir.write(name, bytes);
  RunOptions options;
  options.close_stdout = true;
  options.env = {{no_trace, "1"}};
  RunResult result = run_in(dir, options);
  EXPECT_EQ(result.status, 38);
  EXPECT_EQ(result.err, "forrtl: Bad file descriptor\nforrtl: severe (38): error during write, unit -1, file CONOUT$\n");
  for (const auto& [name, bytes] : one_cell_inputs()) EXPECT_EQ(dir.read(name), bytes) << name;
  // The tables are expected complete although the run ends with status 38: losing the console
  // message must not cost the results.
  for (const auto& [name, bytes] : one_cell_tables()) EXPECT_EQ(dir.read(name), bytes) << name;
}

}  // namespace
}  // namespace keldoran::e2e
