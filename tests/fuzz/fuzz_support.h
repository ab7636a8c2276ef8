// What the fuzz targets share: a way to see how a run ended without losing
// the fuzzing process, a scratch directory, and the check that a run ended
// the way the program is allowed to end.
//
// Every failure of the record layer ends the process through
// platform::exit_process. The fuzz build links that call to a seam instead
// (-Wl,--wrap; the program itself is untouched):
//   - in the fuzzing process it throws RunEnded, so a target can run the
//     reader in-process and look at the status it ended with;
//   - in a child started by run_in_child it passes the child's coverage back
//     to the parent and then ends the child for real.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace keldoran::fuzz {

// Thrown by the seam in the fuzzing process in place of ending it.
struct RunEnded {
  std::uint32_t status;
};

// Switches off the report display and traceback for in-process targets, whose
// inputs end in reports most of the time.
void quiet_reports();

// Runs `body` in the fuzzing process. Returns nullopt when it returned, or the
// status it tried to end the process with. Afterwards every unit is closed,
// whichever way the body ended, so the next input starts from no units.
std::optional<std::uint32_t> run_to_end(const std::function<void()>& body);

// A directory of this process's own, removed at exit.
const std::string& scratch_dir();
// Writes `bytes` to scratch_dir()/name and returns the path.
std::string write_scratch_file(const std::string& name, std::string_view bytes);

// How a child process ended.
struct ChildEnd {
  bool through_seam = false;  // it ended through exit_process, as every run must
  std::uint32_t status = 0;   // the status it passed there
  int wait_status = 0;        // as waitpid reports it
  bool timed_out = false;
};

// Forks; the child runs `body`, which must end through exit_process within
// `timeout_seconds`. The child's coverage counts are merged into this
// process's so that the fuzzer sees what the child reached.
ChildEnd run_in_child(const std::function<void()>& body, unsigned timeout_seconds);

// The severe condition numbers a run may end with on bad input. A condition
// the program reports is always severe.
bool is_severe_condition(std::uint32_t status, std::initializer_list<int> numbers);

// Prints the finding and aborts, which the fuzzer records as a crash with the
// input that caused it.
[[noreturn]] void finding(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads a whole file; nullopt when it does not exist.
std::optional<std::string> read_file(const std::string& path);

}  // namespace keldoran::fuzz
