// Connection of the files, run-time reports and their settings, sharing,
// and the console events.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "harness.h"

namespace keldoran::e2e {
namespace {

// Tests that expect the error stream to be one plain report set this. A run without it ends its
// report with a traceback, because child_environment in harness.cpp drops any inherited value.
const std::string no_trace = "FOR_DISABLE_STACK_TRACE";

// One cell of reach 1 and two sets of 450 RF records with the value 1.5.
std::map<std::string, std::string> one_cell_inputs() {
  // Period numbers start again at 1 in the second set, so the file holds 900 records, 450 for each
  // set.
  std::string rf;
  for (int set = 0; set < 2; ++set) {
    for (int period = 1; period <= 450; ++period) rf += "RF 1 1 " + std::to_string(period) + " 1.5\r\n";
  }
  return {{"TRANSF.RIV", "1 0 0\r\n1 1 1 2.0 1\r\n"}, {"RF.TXT", rf}, {"TRANSF.WEL", "2\r\n"}};
}

std::string repeated(const std::string& line, int times) {
  std::string bytes;
  for (int i = 0; i < times; ++i) bytes += line;
  return bytes;
}

// What a complete run on one_cell_inputs() leaves. The value 1.5 is printed as 0.1500E+01 in 12
// columns, so with its line end a record takes 14 bytes and a table 450 * 14 = 6300.
std::map<std::string, std::optional<std::string>> one_cell_tables() {
  const std::string ones = repeated("  0.1500E+01\r\n", 450);
  const std::string zeros = repeated("  0.0000E+00\r\n", 450);
  return {{"FROM1.TXT", ones}, {"FROM2.TXT", zeros}, {"FROM3.TXT", zeros}, {"TO.TXT", ones}};
}

// This is the text of a TRANSF.RIV file, the same as in one_cell_inputs(). The cases below use it
// where the run stops before writing any table.
const std::string rf_only = "1 0 0\r\n1 1 1 2.0 1\r\n";
// Built while the test program starts, before main. That works because unit_report depends on no
// global object of harness.cpp, whose initialization might come later. The text still holds the
// {DIR}/ marker, so it must pass through expand_paths before it is compared.
const std::string wel_missing_report = unit_report(24, "end-of-file during read", 13, "TRANSF.WEL");

// State after a run that connected its files and then failed before writing. Callers replace the
// entries of files that had contents beforehand.
std::map<std::string, std::optional<std::string>> created_empty() {
  return {{"TO.TXT", ""}, {"FROM1.TXT", ""}, {"FROM2.TXT", ""}, {"FROM3.TXT", ""}, {"TRANSF.WEL", ""}};
}

// The cases follow the order in which the run connects its files: TRANSF.RIV, RF.TXT, the outputs,
// then TRANSF.WEL. What exists after a failure shows how far it got.
TEST(Connection, MissingAndCreatedFiles) {
  std::vector<Case> cases;
  {
    Case c{"TRANSF.RIV missing: nothing else is opened or created"};
    c.err = ErrorExpectation::report(unit_report(29, "file not found", 8, "TRANSF.RIV"));
    c.status = 29;
    // A nullopt entry means that the file must not exist afterwards.
    for (const char* name : {"RF.TXT", "TO.TXT", "FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TRANSF.WEL"}) c.after[name] = std::nullopt;
    cases.push_back(c);
  }
  {
    Case c{"RF.TXT missing: no output file is created"};
    c.files = {{"TRANSF.RIV", rf_only}};
    c.err = ErrorExpectation::report(unit_report(29, "file not found", 9, "RF.TXT"));
    c.status = 29;
    // TRANSF.RIV needs no entry here, since check_case also expects the files of c.files to be
    // unchanged.
    for (const char* name : {"TO.TXT", "FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TRANSF.WEL"}) c.after[name] = std::nullopt;
    cases.push_back(c);
  }
  {
    Case c{"TRANSF.WEL missing: created empty, then end of file on unit 13"};
    // The line in RF.TXT is no RF record. It does no harm because the run fails on unit 13 before
    // that line matters.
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
    c.after = created_empty();
    // These two replace the empty entries from created_empty(). The outputs that were not there
    // beforehand are still expected to be created empty.
    c.after["TO.TXT"] = "old to\r\n";
    c.after["FROM2.TXT"] = "old\nbytes";
    cases.push_back(c);
  }
  {
    Case c{"an empty TRANSF.WEL is end of file on unit 13"};
    c.files = {{"TRANSF.RIV", rf_only}, {"RF.TXT", "x\r\n"}, {"TRANSF.WEL", ""}};
    c.env = {{no_trace, "true"}};
    // With the traceback switched off the whole error stream can be compared. The cases above
    // leave it on and therefore use report(), which checks the traceback's layout as well.
    c.err = ErrorExpectation::exactly(wel_missing_report);
    c.status = 24;
    c.after = created_empty();
    cases.push_back(c);
  }
  {
    Case c{"an output file longer than this run's tables is cut to them"};
    c.files = one_cell_inputs();
    // 900 lines of 33 bytes make 29700 bytes against a table of 6300, so any tail that is not cut
    // off shows up in the comparison.
    c.files["FROM1.TXT"] = repeated("previous run's much longer line\r\n", 900);
    c.out = " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\r\n";
    c.after = one_cell_tables();
    cases.push_back(c);
  }
  for (const Case& c : cases) check_case(c);
}

// These cases need an unprivileged user because root passes the permission checks on files.
// check_case first gives the inputs mode 0666 and then applies c.modes.
TEST(Connection, PermissionsAsAnUnprivilegedUser) {
  std::vector<Case> cases;
  {
    Case c{"an input that may not even be read: condition 9"};
    c.files = {{"TRANSF.RIV", rf_only}};
    c.modes = {{"TRANSF.RIV", 0000}};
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
    Case c{"a read-only output file: condition 47 at its first write, earlier tables complete"};
    c.files = one_cell_inputs();
    c.files["FROM2.TXT"] = "kept\r\n";
    c.modes = {{"FROM2.TXT", 0444}};
    c.unprivileged = true;
    c.posix_only = true;
    c.env = {{no_trace, "y"}};
    c.err = ErrorExpectation::exactly("forrtl: severe (47): write to READONLY file, unit 12, file {DIR}/FROM2.TXT\n");
    c.status = 47;
    // Connecting a read-only output succeeds and the failure waits for its first record. Tables
    // are written in the order FROM1, FROM2, FROM3, TO, so FROM1.TXT is complete while the last
    // two were created but are still empty.
    c.after = one_cell_tables();
    c.after["FROM2.TXT"] = "kept\r\n";
    c.after["FROM3.TXT"] = "";
    c.after["TO.TXT"] = "";
    cases.push_back(c);
  }
  for (const Case& c : cases) check_case(c);
}

TEST(Reports, EnvironmentSettings) {
  std::vector<Case> cases;
  // Common start for the report settings: TRANSF.WEL is missing, so the run ends with condition
  // 24. The cases then differ in their settings and in where the report must appear.
  auto base = [](std::string name) {
    Case c{std::move(name)};
    c.files = {{"TRANSF.RIV", rf_only}, {"RF.TXT", "x\r\n"}};
    c.status = 24;
    c.after = created_empty();
    return c;
  };
  // 007 counts as on and 000, below, as off. A number is therefore judged by its value and not by
  // its first digit.
  for (const char* on : {"true", "T", "yes", "Y", "1", "007"}) {
    Case c = base(std::string("FOR_DISABLE_STACK_TRACE=") + on + ": the report is one line");
    c.env = {{no_trace, on}};
    c.err = ErrorExpectation::exactly(wel_missing_report);
    cases.push_back(c);
  }
  // The empty string is a variable that is set but has no text, and it must leave the traceback
  // on.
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
    // The earlier line has to survive, which shows that the log is appended to and not replaced.
    c.after["diag.log"] = "earlier\n" + wel_missing_report;
    cases.push_back(c);
  }
  {
    Case c = base("FOR_DISABLE_DIAGNOSTIC_DISPLAY: only the log receives the report");
    c.env = {{no_trace, "1"}, {"FOR_DIAGNOSTIC_LOG_FILE", "diag.log"}, {"FOR_DISABLE_DIAGNOSTIC_DISPLAY", "TRUE"}};
    // No diag.log is among the input files, so the run has to create it.
    c.after["diag.log"] = wel_missing_report;
    cases.push_back(c);
  }
  {
    Case c = base("a log file that cannot be opened is skipped");
    // The relative name is looked up in the test's directory, where the run starts and where no
    // such subdirectory exists. The report must still reach the error stream.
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
    Case c{"FOR_PRINT: console messages go to the file it names, cut to this run's records"};
    c.files = one_cell_inputs();
    c.files["messages.txt"] = "an old, long line of an earlier run\r\n";
    c.env = {{"FOR_PRINT", "messages.txt"}};
    c.after = one_cell_tables();
    // The old line must be gone. FOR_PRINT replaces the contents of its file, while FORT0 and the
    // diagnostic log add to theirs.
    c.after["messages.txt"] = " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\r\n";
    cases.push_back(c);
  }
  for (const Case& c : cases) check_case(c);
}

// The inputs must keep their bytes, yet the four tables are expected complete: the write that
// fails is the console message at the end. The test calls run_in itself because check_case does
// not pass close_stdout on.
TEST(Connection, WithoutStandardOutputTheMessageFailsAndNoFileIsTouched) {
  if (Target::current().windows) GTEST_SKIP() << "the failure's text is the platform's own";
  TempDir dir;
  for (const auto& [name, bytes] : one_cell_inputs()) dir.write(name, bytes);
  RunOptions options;
  options.close_stdout = true;
  options.env = {{no_trace, "1"}};
  RunResult result = run_in(dir, options);
  EXPECT_EQ(result.status, 38);
  // Written out in full because unit_report would put {DIR}/ before the name, and CONOUT$ is no
  // file in the directory.
  EXPECT_EQ(result.err, "forrtl: Bad file descriptor\nforrtl: severe (38): error during write, unit -1, file CONOUT$\n");
  for (const auto& [name, bytes] : one_cell_inputs()) EXPECT_EQ(dir.read(name), bytes) << name;
  for (const auto& [name, bytes] : one_cell_tables()) EXPECT_EQ(dir.read(name), bytes) << name;
}

TEST(Reports, LogFileHoldsExactlyTheDisplayedReportWithTraceback) {
  TempDir dir;
  dir.write("TRANSF.RIV", rf_only);
  dir.write("RF.TXT", "x\r\n");
  dir.write("diag.log", "earlier\n");
  RunResult result = run_in(dir, {{{"FOR_DIAGNOSTIC_LOG_FILE", "diag.log"}}});
  EXPECT_EQ(result.status, 24);
  EXPECT_TRUE(matches_report_with_traceback(result.err, expand_paths(wel_missing_report, dir.path()))) << result.err;
  // The addresses in the traceback cannot be known beforehand, so the log is compared with what
  // this same run displayed.
  EXPECT_EQ(dir.read("diag.log").value_or(""), "earlier\n" + result.err);
}

// Holds an open-file-description write lock on a file, as another run of the
// program holding it open for writing would.
class ForeignWriter {
 public:
  // The zeroed lock structure gives start 0 and length 0, which covers the whole file whatever its
  // size. It also leaves l_pid at zero, as F_OFD_SETLK requires. If the open fails, fcntl is not
  // called and locked_ stays false.
  explicit ForeignWriter(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0666)) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    locked_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &lock) == 0;
  }
  // The lock belongs to the open file, so closing the descriptor gives it up. The object has to
  // outlive the run that is meant to meet the lock.
  ~ForeignWriter() {
    if (fd_ >= 0) close(fd_);
  }
  bool locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

TEST(Sharing, FileHeldForWritingByAnotherProgram) {
  if (Target::current().windows) GTEST_SKIP() << "the sharing failure's text is the platform's own";
  TempDir dir;
  for (const auto& [name, bytes] : one_cell_inputs()) dir.write(name, bytes);
  dir.write("TO.TXT", "theirs\r\n");
  ForeignWriter holder(dir.file("TO.TXT"));
  // Without the lock the run would simply succeed and the checks below would fail for a misleading
  // reason.
  ASSERT_TRUE(holder.locked());
  RunResult result = run_in(dir);
  EXPECT_EQ(result.status, 30);
  EXPECT_EQ(result.out, "");
  const std::string expected = "forrtl: Resource temporarily unavailable\n" +
                               expand_paths(unit_report(30, "open failure", 10, "TO.TXT"), dir.path());
  EXPECT_TRUE(matches_report_with_traceback(result.err, expected)) << result.err;
  EXPECT_EQ(dir.read("TO.TXT").value_or(""), "theirs\r\n");
  // TO.TXT is the first output to be connected, so a refusal there leaves FROM1.TXT uncreated.
  EXPECT_FALSE(dir.read("FROM1.TXT").has_value());
}

// Starts a run whose control file is a FIFO nobody writes: it connects every
// file and then waits in its first read.
void start_blocked_run(const TempDir& dir, std::unique_ptr<RunningProgram>& run) {
  dir.write("TRANSF.RIV", rf_only);
  dir.write("RF.TXT", "x\r\n");
  ASSERT_EQ(mkfifo(dir.file("TRANSF.WEL").c_str(), 0666), 0);
  // The run is handed back through a parameter because ASSERT_EQ can only stand in a function that
  // returns void.
  run = std::make_unique<RunningProgram>(dir);
  // TRANSF.WEL is connected last; FROM3.TXT just before it.
  for (int i = 0; i < 200 && !dir.read("FROM3.TXT"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The loop above waits up to 200 * 20 ms = 4 s for FROM3.TXT. No file shows that the run has
  // gone on to read TRANSF.WEL, so this pause gives it time to get there.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

TEST(ConsoleEvents, ReportedAndEndTheRun) {
  struct EventCase {
    int signal;
    const char* name;
    int status;
  };
  // SIGINT has to stay first, since under wine the list is cut to its first entry.
  std::vector<EventCase> events = {{SIGINT, "control-C", 130}, {SIGQUIT, "control-BREAK", 1}, {SIGHUP, "window-CLOSE", 2}};
  // Wine turns only SIGINT into a console event.
  if (Target::current().windows) events.resize(1);
  for (const EventCase& event : events) {
    SCOPED_TRACE(event.name);
    TempDir dir;
    // Declared after dir and so destroyed before it: a program still running is killed before its
    // directory is removed.
    std::unique_ptr<RunningProgram> run;
    start_blocked_run(dir, run);
    kill(run->pid(), event.signal);
    RunResult result = run->wait();
    // Zero means that the program handled the event and exited by itself, instead of being ended
    // by the signal's default action.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, event.status);
    EXPECT_EQ(result.out, "");
    // No setting turns the traceback off here, so the exact comparison also shows that an event
    // report has none.
    EXPECT_EQ(result.err, std::string("forrtl: error (200): program aborting due to ") + event.name + " event\n");
    for (const char* name : {"TO.TXT", "FROM1.TXT", "FROM2.TXT", "FROM3.TXT"}) EXPECT_EQ(dir.read(name), "") << name;
  }
}

TEST(Sharing, SecondRunInTheSameDirectoryIsRefusedCleanly) {
  TempDir dir;
  std::unique_ptr<RunningProgram> first;
  start_blocked_run(dir, first);
  // The first run is still waiting and holds TRANSF.RIV, the first file a run opens. The second is
  // therefore refused on unit 8, before it reaches any output.
  RunResult second = run_in(dir, {{{no_trace, "1"}}});
  EXPECT_EQ(second.status, 30);
  EXPECT_EQ(second.err, "forrtl: " + Target::current().sharing_failure_text() + "\n" +
                            expand_paths(unit_report(30, "open failure", 8, "TRANSF.RIV"), dir.path()));
  kill(first->pid(), SIGINT);
  RunResult result = first->wait();
  // Status 130 shows that the first run was still waiting for its control file and was not
  // disturbed by the second.
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(dir.read("TRANSF.RIV"), rf_only);
  // TRANSF.WEL is not read back: it is a FIFO, and opening it for reading would wait for a writer.
  for (const char* name : {"TO.TXT", "FROM1.TXT", "FROM2.TXT", "FROM3.TXT"}) EXPECT_EQ(dir.read(name), "") << name;
}

TEST(ConsoleEvents, ControlCWhileTablesAreWrittenKeepsCompletedRecords) {
  // Under wine, SIGINT arrives as the console's control-C event.
  // TO.TXT, the last table, is a FIFO nobody reads: 450 records of 20 values
  // overfill its pipe, so the run waits inside the last table.
  TempDir dir;
  std::string riv = "20 0 0\r\n";
  for (int cell = 1; cell <= 20; ++cell) riv += "1 1 1 0.0 " + std::to_string(cell) + "\r\n";
  std::string rf;
  for (int set = 0; set < 2; ++set) {
    for (int period = 1; period <= 450; ++period) {
      rf += "RF 1 1 " + std::to_string(period);
      // Each RF record carries one value for each of the 20 cells. A table record is then 20 * 12
      // + 2 = 242 bytes and a table 108900, more than the 65536 bytes a Linux pipe holds by
      // default.
      for (int cell = 1; cell <= 20; ++cell) rf += " 0.5";
      rf += "\r\n";
    }
  }
  dir.write("TRANSF.RIV", riv);
  dir.write("RF.TXT", rf);
  dir.write("TRANSF.WEL", "2");
  ASSERT_EQ(mkfifo(dir.file("TO.TXT").c_str(), 0666), 0);
  RunningProgram run(dir);
  std::string row;
  for (int reach = 1; reach <= 20; ++reach) row += "  0.5000E+00";
  const std::string from1 = repeated(row + "\r\n", 450);
  // FROM3.TXT is the table before TO.TXT and has the same size as FROM1.TXT. Once it has reached
  // that size, within at most 500 * 20 ms = 10 s, the run can move on to the FIFO.
  for (int i = 0; i < 500 && dir.read("FROM3.TXT").value_or("").size() < from1.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Time for the run to fill the pipe and block, so that the signal arrives in the middle of the
  // last table.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(run.pid(), SIGINT);
  RunResult result = run.wait();
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "forrtl: error (200): program aborting due to control-C event\n");
  // TO.TXT is left out of these checks because it is the FIFO. The three tables before it must be
  // complete on disk although the run was aborted.
  EXPECT_EQ(dir.read("FROM1.TXT"), from1);
  std::string zero_row;
  for (int reach = 1; reach <= 20; ++reach) zero_row += "  0.0000E+00";
  EXPECT_EQ(dir.read("FROM2.TXT"), repeated(zero_row + "\r\n", 450));
  EXPECT_EQ(dir.read("FROM3.TXT"), repeated(zero_row + "\r\n", 450));
}

}  // namespace
}  // namespace keldoran::e2e
