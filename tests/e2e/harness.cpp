/*
 * Runs the program under test as a child process in a temporary directory and compares what it
 * leaves with what a test expects. check_case writes the input files, sets their permissions and
 * calls run_in, which starts a RunningProgram and waits for it. The child prepares its streams,
 * signals, limits and user in exec_child before it becomes the program, while the parent collects
 * both output streams until they close or the deadline passes. Which program runs, and whether it
 * is a Windows one, is settled once in Target::current(). Expected texts name files with a {DIR}/
 * marker that expand_paths replaces shortly before use, because the directory is new for each
 * test.
 */
#include "harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

// Has to stand outside the namespace, or it would declare a different variable from the C
// library's.
extern char** environ;

namespace keldoran::e2e {
namespace {

// Splits at white space and knows no quotes, so a runner path that contains a blank would become
// two words.
std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// "/a/b.exe" gives "b.exe", and a path without a slash is returned whole.
std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The size is compared first because the subtraction would wrap around for a text shorter than the
// tail, and compare would then throw.
bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The inherited environment without the settings that steer the program's
// reports and console unit, then the case's own settings.
std::vector<std::string> child_environment(const RunOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // Tests the first three letters alone, which covers FORT0 as well as the FOR_ names. The
    // case's own settings are added after this loop and so are kept.
    if (std::strncmp(*entry, "FOR", 3) == 0) continue;
    env.emplace_back(*entry);
  }
  for (const auto& [name, value] : options.env) env.push_back(name + "=" + value);
  return env;
}

// Runs in the forked child and does not return. Failures are told apart by exit status: 126 for
// the directory, 124 for the size limit, 125 for the change of user, 127 for the start itself. It
// must leave through _exit, since exit would run the parent's atexit handlers in the child and
// delete the program copy made by world_executable_copy.
[[noreturn]] void exec_child(const std::string& dir, const RunOptions& options, int out_fd, int err_fd) {
  if (chdir(dir.c_str()) != 0) _exit(126);
  // The copies made by dup2 stay open across execve, while the original pipe ends are closed by
  // their close-on-exec flag.
  dup2(out_fd, STDOUT_FILENO);
  dup2(err_fd, STDERR_FILENO);
  close(STDIN_FILENO);  // the program reads nothing from standard input
  if (options.close_stdout) close(STDOUT_FILENO);
  // The console-event signals take their default actions in the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // A signal that the test process ignores would stay ignored after execve, so the defaults are
  // restored explicitly.
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  // The program itself must keep a write past the limit from ending it.
  signal(SIGXFSZ, SIG_DFL);
  // Zero is a real limit, under which no byte may be written to a file. A negative value means
  // that no limit is set.
  if (options.file_size_limit >= 0) {
    const rlimit limit = {static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
  }
  if (options.unprivileged && geteuid() == 0) {
    // The order matters: after setuid the process no longer has the right to change its groups. If
    // the tests do not run as root there is nothing to give up and the block is skipped.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
  }
  const Target& target = Target::current();
  // The runner's words come first and the program follows as their argument. Without a runner the
  // program itself is argv[0]. execve does not search PATH, so argv[0] must be a path that is
  // valid from the test's directory.
  std::vector<std::string> args = target.runner;
  if (!options.program.empty()) {
    args.push_back(options.program);
  } else {
    args.push_back(options.unprivileged ? target.world_executable_copy() : target.program);
  }
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which must not be changed or moved from here until
  // execve.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = child_environment(options);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

}  // namespace

const Target& Target::current() {
  // Evaluated once, at the first call. Later changes to these environment variables have no effect
  // in the same process.
  static const Target target = [] {
    Target t;
    const char* program = std::getenv("KELDORAN_E2E_PROGRAM");
    // A variable that is set but empty counts as unset, and the program of this build is used.
    t.program = program != nullptr && program[0] != '\0' ? program : KELDORAN_PROGRAM;
    if (const char* runner = std::getenv("KELDORAN_E2E_RUNNER")) t.runner = split_words(runner);
    t.windows = ends_with(t.program, ".exe");
    t.image = base_name(t.program);
    // A program under test other than this build's brings its own test
    // build, or none.
    const char* faulty = std::getenv("KELDORAN_E2E_FAULTY_PROGRAM");
    if (faulty != nullptr && faulty[0] != '\0') {
      t.faulty_program = faulty;
    } else if (t.program == KELDORAN_PROGRAM) {
      t.faulty_program = KELDORAN_FAULTY_PROGRAM;
    }
    return t;
  }();
  return target;
}

// On Windows /tmp/d and TO.TXT give Z:\tmp\d\TO.TXT. Slashes inside the name are turned as well.
std::string Target::full_path(const std::string& dir, const std::string& name) const {
  if (!windows) return dir + "/" + name;
  // Wine shows the Unix root as drive Z:.
  std::string path = "Z:" + dir + "\\" + name;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// A parent process sees the low eight bits of an exit status: 29 stays 29, while 300 would arrive
// as 44.
int Target::severe_status(int number) const { return number & 0xFF; }

std::string Target::sharing_failure_text() const {
  return windows ? "Sharing violation." : "Resource temporarily unavailable";
}

const std::string& Target::world_executable_copy() const {
  // The build tree may sit below a directory only root may enter.
  static const std::string copy = [this] {
    char pattern[] = "/tmp/keldoran-e2e-bin-XXXXXX";
    // Without a directory for the copy, the program's own path is returned instead.
    if (mkdtemp(pattern) == nullptr) return program;
    // mkdtemp creates the directory with mode 0700, which would keep the unprivileged user out.
    chmod(pattern, 0755);
    // The copy keeps the program's name, which its traceback shows.
    const std::string path = std::string(pattern) + "/" + image;
    std::ifstream in(program, std::ios::binary);
    std::ofstream out(path, std::ios::binary);
    out << in.rdbuf();
    out.close();
    chmod(path.c_str(), 0755);
    // Static because the exit handler captures nothing. They are constructed before the handler is
    // registered, so it runs before they are destroyed.
    static std::string made_dir;
    static std::string made_path;
    made_dir = pattern;
    made_path = path;
    std::atexit([] {
      unlink(made_path.c_str());
      rmdir(made_dir.c_str());
    });
    return path;
  }();
  return copy;
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/keldoran-e2e-XXXXXX";
  // mkdtemp writes the final name into its argument, so it needs a writable buffer with a
  // terminating zero.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  chmod(path_.c_str(), 0700);  // a case may have taken away the right to remove files
  for (const std::string& name : names()) {
    chmod(file(name).c_str(), 0666);
    // unlink removes a link or a FIFO itself, without following or opening it. That also clears
    // the dangling links and pipes some tests create.
    unlink(file(name).c_str());
  }
  rmdir(path_.c_str());
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write fixture " + name);
}

// nullopt means that the file could not be opened, while an existing empty file gives an empty
// string. Tests depend on this difference. Do not call it on a FIFO without a writer, because the
// open would block.
std::optional<std::string> TempDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Hidden files and links are listed too, so a stray file of any name is noticed. The order is
// sorted because readdir promises none.
std::vector<std::string> TempDir::names() const {
  std::vector<std::string> result;
  if (DIR* dir = opendir(path_.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") result.push_back(name);
    }
    closedir(dir);
  }
  std::sort(result.begin(), result.end());
  return result;
}

RunningProgram::RunningProgram(const TempDir& dir, const RunOptions& options)
    : timeout_seconds_(options.timeout_seconds) {
  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec keeps these ends out of other programs started meanwhile. A write end left open
  // there would delay the end of the stream.
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (options.unprivileged) {
    // The directory was made with mode 0700, so another user could not enter it or create files.
    chmod(dir.path().c_str(), 0777);
    Target::current().world_executable_copy();  // made here, not in the child
  }
  // Comes after the 0777 above so that a mode the case asks for wins, for example 0555 for a
  // directory without write permission.
  if (options.directory_mode >= 0) chmod(dir.path().c_str(), static_cast<mode_t>(options.directory_mode));
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) exec_child(dir.path(), options, out_pipe[1], err_pipe[1]);
  // The parent must give up its write ends, or wait() would not see the streams end.
  close(out_pipe[1]);
  close(err_pipe[1]);
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
}

RunningProgram::~RunningProgram() {
  // After a completed wait the process id may belong to another process, so it must not be
  // signalled again.
  if (!waited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

// Reads both streams together: a program that fills one pipe while the parent reads just the other
// would block. Call it once per run, since it also collects the exit status.
RunResult RunningProgram::wait() {
  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds_);
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_streams = 2;
  while (open_streams > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(pid_, SIGKILL);
      break;
    }
    // An interrupted poll is retried with the time left recomputed. When poll times out no stream
    // has events, and the next pass finds the deadline reached.
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[65536];
      ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(got));
      } else {
        // poll ignores negative descriptors, so a finished stream drops out while the other is
        // still read. The member keeps the real descriptor for the destructor to close.
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  waited_ = true;
  // Just one of the two is set: status for a normal exit, signal for a death by signal. After a
  // timeout the signal is normally SIGKILL.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

RunResult run_in(const TempDir& dir, const RunOptions& options) {
  RunningProgram program(dir, options);
  return program.wait();
}

// Accepts the given report followed by a traceback: a header, 1 to 20 rows, an empty line and one
// closing line. Addresses are checked for their form, since their values differ between builds and
// runs.
bool matches_report_with_traceback(const std::string& err, const std::string& report_lines) {
  if (err.compare(0, report_lines.size(), report_lines) != 0) return false;
  std::istringstream rest(err.substr(report_lines.size()));
  std::string line;
  const std::string header = "Image              PC        Routine            Line        Source             ";
  if (!std::getline(rest, line) || line != header) return false;
  const std::string row_tail = "  Unknown" + std::string(10, ' ') + "  " + "   Unknown" + "  Unknown";
  // The first row is the reporting code, which is the program's own.
  std::string own_image = Target::current().image.substr(0, 17);
  // Pads to the column's width: a name of 8 characters gains 9 blanks, and a longer one was
  // already cut to 17.
  own_image.resize(17, ' ');
  int rows = 0;
  while (std::getline(rest, line) && !line.empty()) {
    // The exact length is checked first, which keeps the fixed columns read below inside the line.
    if (line.size() != 17 + 2 + 8 + row_tail.size()) return false;
    if (rows == 0 && line.compare(0, 17, own_image) != 0) return false;
    if (line.compare(17, 2, "  ") != 0) return false;
    // Columns 19 to 26 hold the address as eight hexadecimal digits, with letters in upper case.
    for (int i = 19; i < 27; ++i) {
      if (!std::isxdigit(static_cast<unsigned char>(line[i])) || std::islower(static_cast<unsigned char>(line[i]))) return false;
    }
    if (line.compare(27, std::string::npos, row_tail) != 0) return false;
    ++rows;
  }
  if (rows < 1 || rows > 20) return false;
  if (!std::getline(rest, line) || line != "Incrementally linked image--PC correlation disabled.") return false;
  // Nothing may follow the closing line. getline also accepts a last line without its newline, so
  // that is checked separately.
  return rest.peek() == EOF && err.back() == '\n';
}

// The name runs from the marker to the next blank, newline or end of text, so names with blanks
// are not supported. For /tmp/d, "file {DIR}/TO.TXT" becomes "file /tmp/d/TO.TXT", or the Z: form
// for a Windows program. Text without a marker is returned unchanged.
std::string expand_paths(const std::string& text, const std::string& dir) {
  const std::string marker = "{DIR}/";
  std::string result;
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(marker, at)) != std::string::npos;) {
    result.append(text, at, found - at);
    std::size_t end = found + marker.size();
    while (end < text.size() && text[end] != '\n' && text[end] != ' ') ++end;
    result += Target::current().full_path(dir, text.substr(found + marker.size(), end - found - marker.size()));
    at = end;
  }
  result.append(text, at, std::string::npos);
  return result;
}

// Number 24, unit 13 and TRANSF.WEL give "forrtl: severe (24): end-of-file during read, unit 13,
// file {DIR}/TRANSF.WEL" and a newline. The marker stays in, so callers still need expand_paths.
std::string unit_report(int number, const std::string& text, int unit, const std::string& name) {
  return "forrtl: severe (" + std::to_string(number) + "): " + text + ", unit " + std::to_string(unit) +
         ", file {DIR}/" + name + "\n";
}

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Reads trace lines of the form "write 7 4096 /tmp/d/FROM1.TXT": kind, number, bytes, path. Other
// kinds are skipped. The file is matched by the end of its path, which works with either kind of
// slash, and the writes keep their order in the trace.
std::vector<TracedWrite> traced_writes(const std::string& trace, const std::string& name) {
  std::vector<TracedWrite> writes;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string kind, path;
    TracedWrite write;
    fields >> kind >> write.number;
    if (kind != "write") continue;
    fields >> write.bytes >> path;
    if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) {
      writes.push_back(write);
    }
  }
  return writes;
}

std::string repeat(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

void check_case(const Case& c) {
  SCOPED_TRACE(c.name);
  if (c.posix_only && Target::current().windows) GTEST_SKIP() << "POSIX-only case";
  TempDir dir;
  for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
  for (const std::string& name : dir.names()) {
    // Makes the inputs readable and writable for the other user. The modes the case names are
    // applied afterwards and override this.
    if (c.unprivileged) chmod(dir.file(name).c_str(), 0666);
  }
  for (const auto& [name, mode] : c.modes) chmod(dir.file(name).c_str(), mode);
  RunOptions options;
  options.arguments = c.arguments;
  options.unprivileged = c.unprivileged;
  options.file_size_limit = c.file_size_limit;
  options.directory_mode = c.directory_mode;
  // Values may contain the marker too, for settings that need a full path.
  for (const auto& [name, value] : c.env) options.env.emplace_back(name, expand_paths(value, dir.path()));
  RunResult result = run_in(dir, options);

  // Stops here after a timeout, because the status and files of a killed run would just add
  // misleading failures.
  ASSERT_FALSE(result.timed_out) << "the program did not end";
  EXPECT_EQ(result.signal, 0) << "ended by signal " << result.signal;
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, expand_paths(c.out, dir.path()));
  const std::string expected_err = expand_paths(c.err.text, dir.path());
  if (c.err.kind == ErrorExpectation::Kind::exact) {
    EXPECT_EQ(result.err, expected_err);
  } else {
    EXPECT_TRUE(matches_report_with_traceback(result.err, expected_err))
        << "standard error:\n" << result.err << "\nexpected the report:\n" << expected_err << "followed by a traceback";
  }

  std::map<std::string, std::optional<std::string>> expected;
  for (const auto& [name, bytes] : c.files) expected[name] = bytes;
  // Entries of c.after replace those of c.files. An input without an entry must therefore keep its
  // bytes.
  for (const auto& [name, bytes] : c.after) expected[name] = bytes;
  std::vector<std::string> present = dir.names();
  for (const auto& [name, bytes] : expected) {
    std::optional<std::string> actual = dir.read(name);
    if (!bytes) {
      EXPECT_FALSE(actual.has_value()) << name << " must not exist";
      continue;
    }
    ASSERT_TRUE(actual.has_value()) << name << " must exist";
    // Contents are expanded as well, because a log file can hold a report that names a path in the
    // directory.
    EXPECT_EQ(*actual, expand_paths(*bytes, dir.path())) << "bytes of " << name;
  }
  for (const std::string& name : present) {
    // Files the case does not mention fail here. The count comes first so that looking up an
    // unknown name does not add it to the map.
    EXPECT_TRUE(expected.count(name) && expected[name]) << "unexpected file " << name;
  }
}

// Reads from the source tree given at build time and throws if the file cannot be opened, so a
// missing example is not taken for an empty one.
std::string example_file(const std::string& relative) {
  const std::string path = std::string(KELDORAN_SOURCE_DIR) + "/examples/" + relative;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace keldoran::e2e
