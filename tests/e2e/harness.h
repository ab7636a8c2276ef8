// End-to-end harness: runs the built program with no arguments in a fresh
// temporary directory, standard input closed, and compares what it printed,
// its exit status and every file it left behind.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace keldoran::e2e {

// How the program under test is started and how it spells things that
// differ between the Linux and the Windows build.
struct Target {
  std::string program;              // path of the program
  std::vector<std::string> runner;  // loader to start it with (e.g. wine), may be empty
  bool windows = false;
  // The file name the traceback gives the program's own code: the program's
  // name, which a statically linked program must find without a loader.
  std::string image;
  // The program's test build whose platform calls fail as KELDORAN_FAULTS
  // plans (KELDORAN_E2E_FAULTY_PROGRAM names the Windows one); empty: none.
  std::string faulty_program;

  static const Target& current();
  // The full path the program reports for `name` in directory `dir`.
  std::string full_path(const std::string& dir, const std::string& name) const;
  // The exit status a severe report of condition `number` gives, as seen here.
  int severe_status(int number) const;
  // The platform's text for a sharing failure, printed before report 30.
  std::string sharing_failure_text() const;
  // A copy of the program that any user may run (made once per test process).
  const std::string& world_executable_copy() const;
};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::optional<std::string> read(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;     // exit status, or -1 when it ended by a signal
  int signal = 0;
  bool timed_out = false;
};

struct RunOptions {
  std::vector<std::pair<std::string, std::string>> env;  // added to a clean environment
  bool unprivileged = false;  // drop to the "nobody" user when running as root
  int timeout_seconds = 120;
  bool close_stdout = false;  // start the program without a standard output
  // Largest file the program may write (RLIMIT_FSIZE; SIGXFSZ keeps its
  // default action, which the program must set aside itself so that a write
  // beyond the limit fails with EFBIG); -1: no limit.
  long long file_size_limit = -1;
  // Mode the run's directory is given just before the run; -1: unchanged.
  int directory_mode = -1;
  std::vector<std::string> arguments;  // after the program's name; a run has none
  // Another build of the program to start (its test build); empty: the target's.
  std::string program;
};

RunResult run_in(const TempDir& dir, const RunOptions& options = {});

// A started run that the test steers (signals) before it ends.
class RunningProgram {
 public:
  RunningProgram(const TempDir& dir, const RunOptions& options = {});
  ~RunningProgram();
  int pid() const { return pid_; }
  RunResult wait();

 private:
  int pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  int timeout_seconds_ = 120;
  bool waited_ = false;
};

// What a case expects on standard error.
struct ErrorExpectation {
  enum class Kind { exact, report_with_traceback } kind = Kind::exact;
  std::string text;  // exact text, or the report lines before the traceback block

  static ErrorExpectation none() { return {}; }
  static ErrorExpectation exactly(std::string text) { return {Kind::exact, std::move(text)}; }
  static ErrorExpectation report(std::string lines) { return {Kind::report_with_traceback, std::move(lines)}; }
};

// One case of a table. In expected texts "{DIR}/NAME" stands for the full path
// the program reports for NAME in the run's directory.
struct Case {
  std::string name;
  std::map<std::string, std::string> files;           // before the run
  std::vector<std::pair<std::string, std::string>> env;
  std::string out;                                    // expected standard output
  ErrorExpectation err;
  int status = 0;                                     // expected exit status
  // Files after the run, beside the inputs (which must be unchanged unless
  // listed here). nullopt: the file must not exist. No other file may exist.
  std::map<std::string, std::optional<std::string>> after;
  bool unprivileged = false;
  std::map<std::string, unsigned> modes;              // chmod before the run
  bool posix_only = false;
  long long file_size_limit = -1;  // as in RunOptions
  int directory_mode = -1;         // as in RunOptions
  std::vector<std::string> arguments;  // as in RunOptions
};

// Runs one case and records every mismatch as a test failure.
void check_case(const Case& c);

// Matches a report followed by the traceback block.
bool matches_report_with_traceback(const std::string& err, const std::string& report_lines);

// Expands "{DIR}/NAME" in `text` for directory `dir`.
std::string expand_paths(const std::string& text, const std::string& dir);

// A severe condition's report line for a unit's file, with its line end.
std::string unit_report(int number, const std::string& text, int unit, const std::string& name);

// One write of a run of the test build, from its trace of calls
// (KELDORAN_FAULT_TRACE: "write NUMBER BYTES PATH" lines among others).
struct TracedWrite {
  int number = 0;  // among all writes, from 1: what KELDORAN_FAULTS counts
  std::size_t bytes = 0;
};
// The writes to the file whose path ends in `name`, in order.
std::vector<TracedWrite> traced_writes(const std::string& trace, const std::string& name);

// Byte helpers for building fixtures.
std::string crlf_lines(const std::vector<std::string>& lines);
std::string repeat(const std::string& text, int count);  // `text` `count` times
// The bytes of a file of the bundled example, `relative` to examples/.
std::string example_file(const std::string& relative);

}  // namespace keldoran::e2e
