#include "fuzz_support.h"

#include <dirent.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "platform/platform.h"
#include "runtime/run_end.h"
#include "runtime/unit_connection.h"

// The coverage counters of the whole binary: the linker brackets the
// instrumentation's counter section with these two symbols. (A file that
// names them must not be instrumented itself: see CMakeLists.txt.)
extern "C" {
extern std::uint8_t __start___sancov_cntrs[];
extern std::uint8_t __stop___sancov_cntrs[];
}

// The seam: the linker sends every call of KELDORAN_EXIT_PROCESS_SYMBOL
// (tests/fuzz/CMakeLists.txt) to wrapped_exit_process, and real_exit_process
// to the function itself. The symbol is the linker's name of
// platform::exit_process(std::uint32_t); the check below fails the build when
// the declaration no longer has that shape (another parameter, an overload,
// or noexcept, which the seam's throw would break), and real_exit_process,
// called on every child's end, fails the link when no function of that name
// is left.
static_assert(std::is_same_v<decltype(&keldoran::platform::exit_process), void (*)(std::uint32_t)>,
              "platform::exit_process changed: update KELDORAN_EXIT_PROCESS_SYMBOL in tests/fuzz/CMakeLists.txt");
[[noreturn]] void real_exit_process(std::uint32_t status) __asm__("__real_" KELDORAN_EXIT_PROCESS_SYMBOL);
void wrapped_exit_process(std::uint32_t status) __asm__("__wrap_" KELDORAN_EXIT_PROCESS_SYMBOL);

namespace keldoran::fuzz {
namespace {

// Shared between the fuzzing process and its child: how the child ended and,
// right after this header, the child's counters at that point.
struct ChildReport {
  std::atomic<std::uint32_t> through_seam;
  std::uint32_t status;

  std::uint8_t* counters() { return reinterpret_cast<std::uint8_t*>(this + 1); }
};

ChildReport* child_report = nullptr;
bool in_child = false;

std::size_t counter_count() {
  return static_cast<std::size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
}

ChildReport& shared_report() {
  if (child_report == nullptr) {
    const std::size_t size = sizeof(ChildReport) + counter_count();
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) finding("cannot map the child report");
    child_report = static_cast<ChildReport*>(memory);
  }
  return *child_report;
}

// The child started from this process's counters and only ever adds to them,
// so the larger of the two is what both processes together reached.
void merge_child_counters(ChildReport& report) {
  std::uint8_t* counters = __start___sancov_cntrs;
  const std::size_t count = counter_count();
  for (std::size_t i = 0; i < count; ++i) counters[i] = std::max(counters[i], report.counters()[i]);
}

void remove_tree(const std::string& path) {
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string child = path + "/" + name;
      if (entry->d_type == DT_DIR) {
        remove_tree(child);
      } else {
        unlink(child.c_str());
      }
    }
    closedir(dir);
  }
  rmdir(path.c_str());
}

}  // namespace

void quiet_reports() {
  setenv("FOR_DISABLE_DIAGNOSTIC_DISPLAY", "1", 1);
  setenv("FOR_DISABLE_STACK_TRACE", "1", 1);
  unsetenv("FOR_DIAGNOSTIC_LOG_FILE");
  unsetenv("FORT0");
  unsetenv("FOR_PRINT");
}

std::optional<std::uint32_t> run_to_end(const std::function<void()>& body) {
  std::optional<std::uint32_t> ended;
  try {
    body();
  } catch (const RunEnded& end) {
    ended = end.status;
  }
  // A normal end closes every unit; so does a severe report before it ends
  // the run, except a unit a statement still held. Release the program's
  // units and the targets' own, then close down once more.
  for (std::int32_t unit = runtime::lowest_unit; unit <= 40; ++unit) runtime::release_unit(unit);
  runtime::exit_handler();
  return ended;
}

const std::string& scratch_dir() {
  static const std::string dir = [] {
    // Memory-backed when there is such a place: every input writes files,
    // and on a disk file system cutting a file can cost a millisecond.
    const char* base = std::getenv("TMPDIR");
    if (access("/dev/shm", W_OK) == 0) base = "/dev/shm";
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/keldoran-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) finding("mkdtemp failed");
    static std::string made;
    made = pattern;
    std::atexit([] {
      if (!in_child) remove_tree(made);
    });
    return pattern;
  }();
  return dir;
}

std::string write_scratch_file(const std::string& name, std::string_view bytes) {
  const std::string path = scratch_dir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) finding("cannot write %s", path.c_str());
  return path;
}

ChildEnd run_in_child(const std::function<void()>& body, unsigned timeout_seconds) {
  ChildReport& report = shared_report();
  report.through_seam.store(0);
  report.status = 0;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) finding("fork failed");
  if (pid == 0) {
    in_child = true;
    // The fuzzer's own timer does not reach a child; this one ends a hang.
    signal(SIGALRM, SIG_DFL);
    alarm(timeout_seconds);
    body();
    finding("the run returned instead of ending the process");
  }
  ChildEnd end;
  while (waitpid(pid, &end.wait_status, 0) < 0) {
  }
  end.through_seam = report.through_seam.load() != 0;
  end.status = report.status;
  end.timed_out = WIFSIGNALED(end.wait_status) && WTERMSIG(end.wait_status) == SIGALRM;
  if (end.through_seam) merge_child_counters(report);
  return end;
}

bool is_severe_condition(std::uint32_t status, std::initializer_list<int> numbers) {
  if ((status >> 30) != 3 || (status & 0x3FFF0000u) != 0) return false;
  return std::find(numbers.begin(), numbers.end(), static_cast<int>(status & 0xFFFFu)) != numbers.end();
}

void finding(const char* format, ...) {
  std::fflush(stdout);
  std::fprintf(stderr, "\n==== FINDING: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  std::fflush(stderr);
  std::abort();
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace keldoran::fuzz

// The seam itself. In a child of run_in_child, the counters and the status go
// to the parent before the child really ends; in the fuzzing process the end
// becomes an exception the target catches.
void wrapped_exit_process(std::uint32_t status) {
  using namespace keldoran::fuzz;
  if (in_child) {
    ChildReport& report = *child_report;
    std::memcpy(report.counters(), __start___sancov_cntrs, counter_count());
    report.status = status;
    report.through_seam.store(1);
    real_exit_process(status);
  }
  throw RunEnded{status};
}
