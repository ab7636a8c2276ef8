// The whole run over arbitrary input files. The input is the bytes of
// "TRANSF.WEL", "TRANSF.RIV" and "RF.TXT" separated by the line "~~~"; a
// file whose part is missing does not exist. Each input runs in a child
// process in a fresh directory, whose coverage flows back to the fuzzer.
// What must hold: the run ends through the program's own end within its time
// limit, with status 0, 1 (the cell records ended early) or one of the
// conditions bad input can give (24, 59, 64, 22, 39, 161; 29 for a missing
// input); standard error holds exactly the report of that condition; standard
// output holds only the program's messages, in the order the run meets them;
// the inputs are unchanged; no table is written unless the run completed, and
// then each table is 450 statements of the same well-formed fields.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "tabulation/run_driver.h"

namespace keldoran::fuzz {
namespace {

constexpr std::string_view separator = "~~~\n";
constexpr unsigned run_time_limit = 20;  // seconds; a run of a small input takes milliseconds

const char* const input_names[] = {"TRANSF.WEL", "TRANSF.RIV", "RF.TXT"};
const char* const table_names[] = {"FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"};

const std::string count_message = " ERROR - NUMBER OF RIVER CELLS NOT BETWEEN 1 - 800\r\n";
const std::string reach_message = " ERROR, REACH GREATER THAN 20 OR LESS THAN 1\r\n";
const std::string cut_short_message = " ERROR - END OF FILE BEFORE ALL RIVER CELLS READ\r\n";
const std::string period_message = " ERROR - STRESS PERIODS NOT MATCHING WITH RF INPUT\r\n";
const std::string completed_message = " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\r\n";

std::string run_dir() { return scratch_dir() + "/run"; }

void empty_run_dir() {
  const std::string dir = run_dir();
  mkdir(dir.c_str(), 0777);
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
    }
    closedir(d);
  }
}

// The child: the program's run in the run directory, its standard output and
// error in files beside it.
[[noreturn]] void run_program_in_child() {
  if (chdir(run_dir().c_str()) != 0) std::abort();
  const int out = open((scratch_dir() + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int err = open((scratch_dir() + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0 || err < 0) std::abort();
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  close(out);
  close(err);
  for (const char* name : {"FOR_PRINT", "FORT0", "FOR_DIAGNOSTIC_LOG_FILE", "FOR_DISABLE_DIAGNOSTIC_DISPLAY",
                           "FOR_DISABLE_STACK_TRACE"}) {
    unsetenv(name);
  }
  tabulation::run_program(tabulation::RunOptions{});
}

std::vector<std::optional<std::string>> split_inputs(std::string_view input) {
  std::vector<std::optional<std::string>> parts(3);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t end = i < 2 ? input.find(separator) : std::string_view::npos;
    parts[i] = std::string(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + separator.size());
  }
  return parts;
}

// Standard output: the messages only, each phase's after the one before.
void check_messages(const std::string& out, std::uint32_t status) {
  const std::string* phases[] = {&count_message, &reach_message, &period_message};
  int phase = 0;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::string_view rest(out.data() + at, out.size() - at);
    if (rest == cut_short_message && status == 1) return;
    if (rest == completed_message && status == 0) return;
    bool matched = false;
    for (int p = phase; p < 3 && !matched; ++p) {
      if (rest.starts_with(*phases[p]) && !(p == 0 && at != 0)) {
        phase = p;
        at += phases[p]->size();
        matched = true;
      }
    }
    if (!matched) finding("unexpected standard output at byte %zu (status %08x)", at, status);
  }
  if (status == 0 || status == 1) finding("the run ended with %u without its last message", status);
}

// One 12-column field: "  0.dddd E+dd" style with a nonzero first digit (or
// the zero field), a minus in column 2 for negatives, or a special word.
bool well_formed_field(std::string_view f) {
  if (f == " Infinity   " || f == " -Infinity  " || f == " NaN        " || f == "  0.0000E+00") return true;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return f[0] == ' ' && (f[1] == ' ' || f[1] == '-') && f.substr(2, 2) == "0." && f[4] >= '1' && f[4] <= '9' &&
         digit(f[5]) && digit(f[6]) && digit(f[7]) && f[8] == 'E' && (f[9] == '+' || f[9] == '-') && digit(f[10]) &&
         digit(f[11]);
}

// The record lengths of one statement of n values: 20 to a record.
std::vector<std::size_t> statement_shape(int n) {
  if (n == 0) return {0};
  std::vector<std::size_t> shape;
  for (int left = n; left > 0; left -= 20) shape.push_back(12 * static_cast<std::size_t>(left < 20 ? left : 20));
  return shape;
}

// 450 statements of 0 to 50 values each; returns the count of values.
int check_table(const std::string& name, const std::string& bytes) {
  std::vector<std::string_view> records;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) finding("%s does not end with CR LF", name.c_str());
    records.emplace_back(bytes.data() + at, end - at);
    at = end + 2;
  }
  for (int n = 0; n <= 50; ++n) {
    const std::vector<std::size_t> shape = statement_shape(n);
    if (records.size() != 450 * shape.size()) continue;
    bool first_statement_fits = true;
    for (std::size_t r = 0; r < shape.size(); ++r) first_statement_fits &= records[r].size() == shape[r];
    if (!first_statement_fits) continue;
    for (std::size_t r = 0; r < records.size(); ++r) {
      const std::string_view record = records[r];
      if (record.size() != shape[r % shape.size()]) finding("%s: record %zu has %zu columns", name.c_str(), r + 1, record.size());
      for (std::size_t f = 0; f < record.size(); f += 12) {
        if (!well_formed_field(record.substr(f, 12))) finding("%s: record %zu, field at column %zu", name.c_str(), r + 1, f + 1);
      }
    }
    return n;
  }
  finding("%s is not 450 statements of one shape (%zu records)", name.c_str(), records.size());
}

void check_run(const std::vector<std::optional<std::string>>& inputs, const ChildEnd& end) {
  if (end.timed_out) finding("the run did not end within %u s", run_time_limit);
  if (!end.through_seam) {
    finding("the run ended without passing through the program's end (wait status %#x)", end.wait_status);
  }
  const std::uint32_t status = end.status;
  const bool input_missing = !inputs[1] || !inputs[2];
  const bool allowed = status == 0 || status == 1 ||
                       is_severe_condition(status, {24, 59, 64, 22, 39, 161}) ||
                       (input_missing && is_severe_condition(status, {29}));
  if (!allowed) finding("the run ended with status %08x", status);

  const std::string err = read_file(scratch_dir() + "/stderr").value_or("");
  if (status == 0 || status == 1) {
    if (!err.empty()) finding("standard error after a run that ended with %u: %s", status, err.c_str());
  } else {
    const std::string report = "forrtl: severe (" + std::to_string(status & 0xFFFF) + "): ";
    if (!err.starts_with(report)) finding("the report does not match status %08x: %s", status, err.c_str());
  }
  check_messages(read_file(scratch_dir() + "/stdout").value_or(""), status);

  for (std::size_t i = 0; i < 3; ++i) {
    if (!inputs[i]) continue;
    if (read_file(run_dir() + "/" + input_names[i]) != inputs[i]) finding("%s was changed", input_names[i]);
  }
  int values = -1;
  for (const char* name : table_names) {
    const std::optional<std::string> table = read_file(run_dir() + "/" + name);
    if (status != 0) {
      if (table && !table->empty()) finding("%s was written by a run that ended with %08x", name, status);
      continue;
    }
    if (!table) finding("%s is missing after a completed run", name);
    const int n = check_table(name, *table);
    if (values >= 0 && n != values) finding("%s has %d values a statement, the table before %d", name, n, values);
    values = n;
  }
}

}  // namespace
}  // namespace keldoran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keldoran::fuzz;
  const auto inputs = split_inputs(std::string_view(reinterpret_cast<const char*>(data), size));
  empty_run_dir();
  for (std::size_t i = 0; i < 3; ++i) {
    if (inputs[i]) write_scratch_file(std::string("run/") + input_names[i], *inputs[i]);
  }
  const ChildEnd end = run_in_child(run_program_in_child, run_time_limit);
  check_run(inputs, end);
  return 0;
}
