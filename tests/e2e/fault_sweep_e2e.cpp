// Every failure point of the bundled example: the program's test build
// (keldoran_faulty) makes one platform call or memory request fail, or
// raises control-C at a call, and the run must end as the reporting rules
// say, leaving every table a prefix of its clean bytes that ends at a record
// boundary and every input as it was.
//
// A clean run first lists every call in order (KELDORAN_FAULT_TRACE). Each row
// of the table below is then run at every call of its kind; for a kind with
// many calls on one file (the reads of RF.TXT, say) at the
// first three, the last two and a stride through the middle, unless
// KELDORAN_SWEEP_EVERY_CALL is set. Memory requests are few: each is failed.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "harness.h"

namespace keldoran::e2e {
namespace {

const std::string completion = " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\r\n";
// The two requests from outside to end the run, as KELDORAN_FAULTS spells them.
struct Interrupt {
  std::string line;
  int status;
};
const std::map<std::string, Interrupt> interrupts = {
    {"control_c", {"forrtl: error (200): program aborting due to control-C event\n", 130}},
    {"terminate", {"forrtl: error (200): program aborting due to terminate event\n", 143}},
};
const std::vector<std::string> inputs = {"TRANSF.RIV", "RF.TXT", "TRANSF.WEL"};
const std::vector<std::string> outputs = {"FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"};

// Before each run: the inputs, FROM2.TXT left longer than its new table by an
// earlier run, TO.TXT shorter, FROM1.TXT and FROM3.TXT absent.
std::map<std::string, std::string> fixture() {
  std::map<std::string, std::string> files;
  for (const std::string& name : inputs) files[name] = example_file(name);
  std::string long_table;
  while (long_table.size() < 40000) long_table += "an older and longer table line of a previous run\r\n";
  files["FROM2.TXT"] = long_table;
  files["TO.TXT"] = "old\r\n";
  return files;
}

// The example with a first record of RF.TXT longer than a record buffer
// starts out (blanks added at its end, which change no value): reading it
// grows the buffer. An input file's buffer starts at 128 KiB.
std::map<std::string, std::string> fixture_with_long_record() {
  std::map<std::string, std::string> files = fixture();
  std::string& rf = files["RF.TXT"];
  std::size_t line_end = rf.find('\n');
  if (line_end > 0 && rf[line_end - 1] == '\r') --line_end;
  rf.insert(line_end, std::string(200000, ' '));
  return files;
}

int unit_of(const std::string& name) {
  static const std::map<std::string, int> units = {{"TRANSF.RIV", 8}, {"RF.TXT", 9},    {"TO.TXT", 10},
                                                   {"FROM1.TXT", 11}, {"FROM2.TXT", 12}, {"TRANSF.WEL", 13},
                                                   {"FROM3.TXT", 14}, {"-", -1}};
  return units.at(name);
}

// One platform call of the clean run, in the order they were made.
struct TracedCall {
  std::string kind;
  int number;             // of its kind, from 1
  std::size_t bytes = 0;  // of a write
  std::string file;       // file name without directory; "-" for standard output
};

std::vector<TracedCall> read_trace(const std::string& text) {
  std::vector<TracedCall> calls;
  std::istringstream in(text);
  for (std::string kind, path; in >> kind;) {
    TracedCall call{kind, 0, 0, ""};
    in >> call.number;
    if (kind == "write") in >> call.bytes;
    in >> path;
    call.file = path.substr(path.find_last_of('/') + 1);
    calls.push_back(call);
  }
  return calls;
}

// The length of the whole records at the start of the first `length` bytes.
std::size_t whole_records(const std::string& bytes, std::size_t length) {
  const std::size_t last = bytes.rfind("\r\n", length < 2 ? 0 : length - 2);
  return last == std::string::npos || last + 2 > length ? 0 : last + 2;
}

// The calls a row is run at: every call, or on files with many calls of the
// kind the first three, the last two and every stride-th in between.
std::vector<std::size_t> points_of(const std::vector<TracedCall>& calls, const std::string& kind) {
  const bool every_call = std::getenv("KELDORAN_SWEEP_EVERY_CALL") != nullptr;
  std::map<std::string, std::vector<std::size_t>> by_file;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind == kind) by_file[calls[i].file].push_back(i);
  }
  std::vector<std::size_t> points;
  for (const auto& [file, indices] : by_file) {
    const std::size_t n = indices.size();
    const std::size_t stride = std::max<std::size_t>(1, n / 8);
    for (std::size_t k = 0; k < n; ++k) {
      if (every_call || kind == "allocate" || n <= 12 || k < 3 || k + 2 >= n || k % stride == 0) {
        points.push_back(indices[k]);
      }
    }
  }
  std::sort(points.begin(), points.end());
  return points;
}

enum class Outcome {
  completes,       // the failure is not reported; the run is the clean run
  reported,        // a severe report for the failing call's unit and file
  interrupted,     // condition 200, exit status 130 (control-C) or 143 (terminate)
};

struct Row {
  std::string kind;
  std::string error;          // as KELDORAN_FAULTS spells it
  std::string description;
  bool onward = false;        // every call from the point on fails
  bool cut_back_fails = false;  // a write's cut back to its last record fails too
};

const std::vector<Row> rows = {
    {"full_path", "io_error", "the name stays as given; nothing is reported"},
    {"open", "io_error", "condition 30 after the system's text"},
    {"open", "access_denied", "opened read-only: an input is read, an output is condition 47 before the first table is written"},
    {"open", "access_denied", "read-only too: condition 9", true},
    {"open", "too_many_files", "condition 30 without the system's text"},
    {"open", "no_device", "condition 42"},
    {"open", "bad_name", "condition 43"},
    {"read", "io_error", "condition 39 after the system's text"},
    {"read", "interrupted", "retried; nothing is reported"},
    {"write", "no_space", "condition 38; the torn record at the end of the part written is cut off"},
    {"write", "no_space", "condition 38; the cut fails too and the part stays", false, true},
    {"write", "too_large", "condition 38 at a file-size limit; the torn record is cut off as on a full disk"},
    {"set_end_of_file", "too_large", "condition 38 for the cut before a table's first write: the old bytes stay"},
    {"close", "io_error", "condition 28 after the completion message"},
    {"close", "interrupted", "the file is closed; nothing is reported"},
    {"full_path", "control_c", "control-C"},
    {"open", "control_c", "control-C"},
    {"read", "control_c", "control-C"},
    {"write", "control_c", "control-C"},
    {"set_end_of_file", "control_c", "control-C"},
    {"close", "control_c", "control-C while the run is ending: it ends as it would have"},
    {"open", "terminate", "SIGTERM"},
    {"read", "terminate", "SIGTERM"},
    {"write", "terminate", "SIGTERM: whole records, no old bytes"},
    {"set_end_of_file", "terminate", "SIGTERM just before a table's old bytes go"},
};

const std::vector<Row> allocation_rows = {
    {"allocate", "no_memory", "condition 41, or 22 for a long record; a read-ahead is done without"},
};

std::string platform_text(const std::string& error) {
  static const std::map<std::string, std::string> texts = {
      {"io_error", "Input/output error"}, {"no_space", "No space left on device"}, {"too_large", "File too large"}};
  return texts.at(error);
}

struct Expected {
  std::string err;
  std::string out;
  int status = 0;
  std::map<std::string, std::optional<std::string>> files;  // every file afterwards
};

class Sweep {
 public:
  Sweep(std::vector<TracedCall> calls, std::map<std::string, std::string> before,
        std::map<std::string, std::string> clean)
      : calls_(std::move(calls)), before_(std::move(before)), clean_(std::move(clean)) {}

  Expected expect(const Row& row, std::size_t point) const {
    const TracedCall& call = calls_[point];
    Expected e;
    std::string condition_line;
    Outcome outcome = outcome_of(row, call);
    if (row.kind == "allocate") {
      condition_line = allocation_report(point);
      outcome = condition_line.empty() ? Outcome::completes : Outcome::reported;
    }
    // The calls before `stop` have had their effect when the run ends.
    std::size_t stop = outcome == Outcome::completes ? calls_.size() : point;
    bool platform_line = true;
    if (row.kind == "allocate") {
      platform_line = false;
    } else if (row.kind == "open" && row.error == "access_denied" && !row.onward) {
      // The read-only retry succeeds; the run stops before the first table
      // is cut or written.
      const bool output = std::find(outputs.begin(), outputs.end(), call.file) != outputs.end();
      stop = output ? first_call("set_end_of_file", outputs.front()) : calls_.size();
      condition_line = report(47, "write to READONLY file", call.file);
      platform_line = false;
    } else if (row.kind == "open" && row.onward) {
      condition_line = report(9, "permission to access file denied", call.file);
      platform_line = false;
    } else if (row.kind == "open" && open_conditions().count(row.error)) {
      // Failures with a condition of their own show no system text.
      const auto& [number, text] = open_conditions().at(row.error);
      condition_line = report(number, text, call.file);
      platform_line = false;
    } else if (row.kind == "open") {
      condition_line = report(30, "open failure", call.file);
    } else if (row.kind == "read") {
      condition_line = report(39, "error during read", call.file);
    } else if (row.kind == "write" || row.kind == "set_end_of_file") {
      condition_line = report(38, "error during write", call.file);
    } else if (row.kind == "close") {
      condition_line = report(28, "CLOSE error", call.file);
    }

    for (const std::string& name : inputs) e.files[name] = before_.at(name);
    for (const std::string& name : outputs) e.files[name] = output_after(name, stop);
    if (outcome == Outcome::reported && row.kind == "write" && call.file != "-") {
      e.files[call.file] = after_failed_write(call.file, stop, row.cut_back_fails);
    }
    if (outcome == Outcome::completes || made_before("write", "-", stop)) e.out = completion;

    switch (outcome) {
      case Outcome::completes:
        break;
      case Outcome::interrupted:
        e.err = interrupts.at(row.error).line;
        e.status = interrupts.at(row.error).status;
        break;
      case Outcome::reported:
        e.err = (platform_line ? "forrtl: " + platform_text(row.error) + "\n" : "") + condition_line;
        e.status = std::stoi(condition_line.substr(condition_line.find('(') + 1)) & 0xFF;
        break;
    }
    return e;
  }

 private:
  static Outcome outcome_of(const Row& row, const TracedCall& call) {
    if (interrupts.count(row.error)) {
      // At a close the program's thread is ending the run already.
      return row.kind == "close" ? Outcome::completes : Outcome::interrupted;
    }
    if (row.kind == "full_path" || row.error == "interrupted") return Outcome::completes;
    if (row.kind == "open" && row.error == "access_denied" && !row.onward &&
        std::find(outputs.begin(), outputs.end(), call.file) == outputs.end()) {
      return Outcome::completes;  // an input opened read-only is read as usual
    }
    return Outcome::reported;
  }

  // What a failed memory request reports, from the calls around it; empty
  // where the run does without. A file's read-ahead (the first request after
  // its open) is done without; its block is never asked for here, since an
  // input file's record buffer asks for a block or more at a time, which is
  // read without it. A record buffer grown for a long record (a request
  // after a read) is condition 22 for the file; a unit's block and its
  // record buffer are condition 41.
  std::string allocation_report(std::size_t point) const {
    std::size_t before = point;
    while (before > 0 && calls_[before - 1].kind == "allocate") --before;
    if (before == 0) return no_memory_line;
    const TracedCall& previous = calls_[before - 1];
    if (previous.kind == "open" && before == point) return "";
    if (previous.kind != "read") return no_memory_line;
    return report(22, "input record too long", previous.file);
  }

  static inline const std::string no_memory_line = "forrtl: severe (41): insufficient virtual memory\n";

  static const std::map<std::string, std::pair<int, std::string>>& open_conditions() {
    static const std::map<std::string, std::pair<int, std::string>> conditions = {
        {"too_many_files", {30, "open failure"}},
        {"no_device", {42, "no such device"}},
        {"bad_name", {43, "file name specification error"}},
    };
    return conditions;
  }

  static std::string report(int number, const std::string& text, const std::string& file) {
    if (file == "-") {
      return "forrtl: severe (" + std::to_string(number) + "): " + text + ", unit -1, file CONOUT$\n";
    }
    return unit_report(number, text, unit_of(file), file);
  }

  std::size_t first_call(const std::string& kind, const std::string& file) const {
    for (std::size_t i = 0; i < calls_.size(); ++i) {
      if (calls_[i].kind == kind && calls_[i].file == file) return i;
    }
    return calls_.size();
  }

  bool made_before(const std::string& kind, const std::string& file, std::size_t stop) const {
    return first_call(kind, file) < stop;
  }

  // The bytes the writes to `file` before `stop` wrote.
  std::size_t written_before(const std::string& file, std::size_t stop) const {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < stop && i < calls_.size(); ++i) {
      if (calls_[i].kind == "write" && calls_[i].file == file) bytes += calls_[i].bytes;
    }
    return bytes;
  }

  std::string old_bytes(const std::string& name) const {
    auto found = before_.find(name);
    return found == before_.end() ? "" : found->second;
  }

  // An output file once the calls before `stop` have been made: absent or
  // as it was until it is opened, as it was until the cut before its first
  // write, then empty and growing by whole records. Old bytes never follow
  // new ones, whether a call fails or control-C comes at any of them.
  std::optional<std::string> output_after(const std::string& name, std::size_t stop) const {
    if (!made_before("open", name, stop)) {
      auto found = before_.find(name);
      return found == before_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    if (!made_before("set_end_of_file", name, stop)) return old_bytes(name);
    return clean_.at(name).substr(0, written_before(name, stop));
  }

  // A write that fails takes the first half of its bytes; the cut puts the
  // file back to the whole records among them (none: empty), unless it
  // fails too. The old bytes went before the first write.
  std::string after_failed_write(const std::string& name, std::size_t stop, bool cut_fails) const {
    const std::string& clean = clean_.at(name);
    const std::size_t reached = written_before(name, stop) + calls_[stop].bytes / 2;
    return clean.substr(0, cut_fails ? reached : whole_records(clean, reached));
  }

  std::vector<TracedCall> calls_;
  std::map<std::string, std::string> before_;
  std::map<std::string, std::string> clean_;
};

std::string describe(const RunResult& result) {
  return "exit status " + std::to_string(result.status) + ", signal " + std::to_string(result.signal) +
         (result.timed_out ? ", timed out" : "") + "\nstandard output:\n" + result.out + "standard error:\n" + result.err;
}

// Differences between a run and what was expected; empty when none.
std::string differences(const TempDir& dir, const RunResult& result, const Expected& expected) {
  std::ostringstream diff;
  if (result.timed_out || result.signal != 0 || result.status != expected.status) {
    diff << "expected exit status " << expected.status << "\n";
  }
  if (result.out != expected.out) diff << "standard output differs\n";
  if (result.err != expand_paths(expected.err, dir.path())) {
    diff << "expected standard error:\n" << expand_paths(expected.err, dir.path());
  }
  std::set<std::string> expected_names;
  for (const auto& [name, bytes] : expected.files) {
    const std::optional<std::string> actual = dir.read(name);
    if (bytes) expected_names.insert(name);
    if (actual == bytes) continue;
    diff << name << ": " << (actual ? std::to_string(actual->size()) + " bytes" : "absent") << ", expected "
         << (bytes ? std::to_string(bytes->size()) + " bytes" : "absent") << "\n";
  }
  for (const std::string& name : dir.names()) {
    if (!expected_names.count(name)) diff << "unexpected file " << name << "\n";
  }
  if (!diff.str().empty()) diff << describe(result);
  return diff.str();
}

std::string plan_of(const Row& row, const TracedCall& call, const std::vector<TracedCall>& calls,
                    std::size_t point) {
  std::string plan = row.kind + ":" + std::to_string(call.number) + (row.onward ? "+" : "") + ":" + row.error;
  if (row.cut_back_fails) {
    // The cut back is the next cut after the ones made before the failure.
    int cuts = 0;
    for (std::size_t i = 0; i < point; ++i) cuts += calls[i].kind == "set_end_of_file";
    plan += ",set_end_of_file:" + std::to_string(cuts + 1) + ":io_error";
  }
  return plan;
}

RunOptions faulty_run(const std::string& plan) {
  RunOptions options;
  options.program = Target::current().faulty_program;
  options.env = {{"FOR_DISABLE_STACK_TRACE", "1"}, {"KELDORAN_FAULTS", plan}};
  options.timeout_seconds = 30;
  return options;
}

// Runs each row at its points on the files `before` and checks every run;
// `statuses` gathers the exit statuses the runs were expected to end with.
void sweep(const std::map<std::string, std::string>& before, const std::vector<Row>& rows,
           std::set<int>& statuses) {
  const auto started = std::chrono::steady_clock::now();
  std::map<std::string, std::string> clean;
  for (const std::string& name : outputs) clean[name] = example_file("expected/" + name);

  // The clean run, with the list of its calls.
  TempDir trace_dir;
  std::vector<TracedCall> calls;
  {
    TempDir dir;
    for (const auto& [name, bytes] : before) dir.write(name, bytes);
    RunOptions options = faulty_run("");
    options.env = {{"KELDORAN_FAULT_TRACE", trace_dir.file("trace.txt")}};
    const RunResult result = run_in(dir, options);
    ASSERT_EQ(result.status, 0) << describe(result);
    ASSERT_EQ(result.out, completion);
    for (const std::string& name : outputs) ASSERT_EQ(dir.read(name), clean[name]) << name;
    calls = read_trace(trace_dir.read("trace.txt").value_or(""));
  }
  std::map<std::string, int> per_kind;
  for (const TracedCall& call : calls) ++per_kind[call.kind];
  for (const Row& row : rows) ASSERT_GT(per_kind[row.kind], 0) << "no " << row.kind << " call in the clean run";

  const Sweep sweep(calls, before, clean);
  int runs = 0;
  int failed_runs = 0;
  for (const Row& row : rows) {
    for (std::size_t point : points_of(calls, row.kind)) {
      const std::string plan = plan_of(row, calls[point], calls, point);
      TempDir dir;
      for (const auto& [name, bytes] : before) dir.write(name, bytes);
      const RunResult result = run_in(dir, faulty_run(plan));
      ++runs;
      const Expected expected = sweep.expect(row, point);
      statuses.insert(expected.status);
      const std::string diff = differences(dir, result, expected);
      if (diff.empty()) continue;
      ADD_FAILURE() << "KELDORAN_FAULTS=" << plan << " (" << row.description << ", " << calls[point].file
                    << ")\n" << diff;
      if (++failed_runs == 10) GTEST_FAIL() << "stopped after 10 failing runs";
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "fault sweep: " << runs << " runs in " << seconds << " s; calls of the clean run:";
  for (const auto& [kind, count] : per_kind) std::cout << " " << kind << " " << count;
  std::cout << "\n";
}

bool sweep_runs_here() {
  const Target& target = Target::current();
  return !target.faulty_program.empty() && !target.windows;
}

TEST(FaultSweepE2E, EveryFailurePointOfTheExample) {
  if (!sweep_runs_here()) GTEST_SKIP() << "the expected reports carry the POSIX system's texts and retries";
  std::set<int> statuses;
  sweep(fixture(), rows, statuses);
}

TEST(FaultSweepE2E, EveryMemoryRequestOfTheExample) {
  if (!sweep_runs_here()) GTEST_SKIP() << "the expected reports carry the POSIX system's texts and retries";
  std::set<int> statuses;
  sweep(fixture_with_long_record(), allocation_rows, statuses);
  // Each way a request may end came up: done without, 22 and 41.
  EXPECT_EQ(statuses, (std::set<int>{0, 22, 41}));
}

}  // namespace
}  // namespace keldoran::e2e
