// Files that are not plain files of the folder: named pipes as inputs and
// as tables, an input that is a device with no line end, a table that is a
// second name of an input, and report logs aimed at inputs. Every run must
// end within seconds, and no input may change.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "harness.h"
#include "small_runs.h"

namespace keldoran::e2e {
namespace {

const std::string completed = " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\r\n";

// Writes `bytes` into the FIFO once the program opens it for reading, then
// closes it: the end of the pipe. Gives up after `seconds` without a reader.
std::thread feed_fifo(const std::string& path, std::string bytes, int seconds = 20) {
  return std::thread([path, bytes = std::move(bytes), seconds] {
    int fd = -1;
    for (int i = 0; i < seconds * 100 && fd < 0; ++i) {
      fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);  // ENXIO until a reader opens it
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (std::size_t put = 0; put < bytes.size();) {
      const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
      if (n <= 0) break;
      put += static_cast<std::size_t>(n);
    }
    close(fd);
  });
}

// Reads the FIFO, opened before the run starts, until its writer closes it.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK)) {
    thread_ = std::thread([this] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      bool writer_seen = false;
      while (std::chrono::steady_clock::now() < until) {
        pollfd ready = {fd_, POLLIN, 0};
        poll(&ready, 1, 50);
        char chunk[65536];
        const ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n > 0) {
          bytes_.append(chunk, static_cast<std::size_t>(n));
          writer_seen = true;
        } else if (n == 0 && writer_seen) {
          return;  // the writer closed the pipe
        }
      }
    });
  }
  ~FifoReader() {
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool opened() const { return fd_ >= 0; }
  const std::string& take() {
    thread_.join();
    return bytes_;
  }

 private:
  int fd_;
  std::string bytes_;
  std::thread thread_;
};

RunOptions bounded() {
  RunOptions options;
  options.env = {{no_trace, "1"}};
  options.timeout_seconds = 30;
  return options;
}

void write_files(const TempDir& dir, const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
}

TEST(SpecialFilesE2E, NamedPipeInputsAreReadToTheirEnd) {
  if (Target::current().windows) GTEST_SKIP() << "a FIFO is a POSIX file";
  const std::map<std::string, std::string> inputs = one_cell_inputs();
  const std::string& rf = inputs.at("RF.TXT");
  struct PipeCase {
    std::string name;
    std::string pipe;   // the input that is a FIFO
    std::string bytes;  // what is fed into it before it is closed
    int status;
    std::string err;
  };
  const std::vector<PipeCase> cases = {
      {"RF.TXT complete", "RF.TXT", rf, 0, ""},
      {"RF.TXT ending after 1000 records: end of file, as a short file gives", "RF.TXT", rf.substr(0, 1000 * 14 - 2),
       24, unit_report(24, "end-of-file during read", 9, "RF.TXT")},
      {"TRANSF.RIV complete", "TRANSF.RIV", inputs.at("TRANSF.RIV"), 0, ""},
      {"TRANSF.WEL empty", "TRANSF.WEL", "", 24, unit_report(24, "end-of-file during read", 13, "TRANSF.WEL")},
  };
  for (const PipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, bytes] : inputs) {
      if (name != c.pipe) dir.write(name, bytes);
    }
    ASSERT_EQ(mkfifo(dir.file(c.pipe).c_str(), 0666), 0);
    std::thread feeder = feed_fifo(dir.file(c.pipe), c.bytes);
    const RunResult result = run_in(dir, bounded());
    feeder.join();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, expand_paths(c.err, dir.path()));
    EXPECT_EQ(result.out, c.status == 0 ? completed : "");
    if (c.status == 0) {
      for (const auto& [name, bytes] : one_cell_tables()) EXPECT_EQ(dir.read(name), bytes) << name;
    }
  }
}

TEST(SpecialFilesE2E, CheckOfANamedPipeReadsItOnceAndSaysSo) {
  if (Target::current().windows) GTEST_SKIP() << "a FIFO is a POSIX file";
  const std::map<std::string, std::string> inputs = one_cell_inputs();
  TempDir dir;
  dir.write("TRANSF.RIV", inputs.at("TRANSF.RIV"));
  dir.write("TRANSF.WEL", inputs.at("TRANSF.WEL"));
  ASSERT_EQ(mkfifo(dir.file("RF.TXT").c_str(), 0666), 0);
  std::thread feeder = feed_fifo(dir.file("RF.TXT"), inputs.at("RF.TXT"));
  RunOptions options = bounded();
  options.arguments = {"--check"};
  const RunResult result = run_in(dir, options);
  feeder.join();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("RF.TXT is not a regular file but a named pipe"), std::string::npos) << result.out;
  EXPECT_FALSE(dir.read("FROM1.TXT")) << "the check writes no table";
}

TEST(SpecialFilesE2E, NamedPipeTableGoesWholeToItsReaderOrIsRefused) {
  if (Target::current().windows) GTEST_SKIP() << "a FIFO is a POSIX file";
  const std::map<std::string, std::string> inputs = one_cell_inputs();
  const auto tables = one_cell_tables();
  {
    SCOPED_TRACE("FROM2.TXT read by another program: it gets the whole table");
    TempDir dir;
    write_files(dir, inputs);
    ASSERT_EQ(mkfifo(dir.file("FROM2.TXT").c_str(), 0666), 0);
    FifoReader reader(dir.file("FROM2.TXT"));
    ASSERT_TRUE(reader.opened());
    const RunResult result = run_in(dir, bounded());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, completed);
    EXPECT_EQ(reader.take(), tables.at("FROM2.TXT").value());
    EXPECT_EQ(dir.read("TO.TXT"), tables.at("TO.TXT"));
  }
  {
    SCOPED_TRACE("FROM1.TXT that nothing reads: refused when it is connected, no table written");
    TempDir dir;
    write_files(dir, inputs);
    dir.write("TO.TXT", "old\r\n");
    ASSERT_EQ(mkfifo(dir.file("FROM1.TXT").c_str(), 0666), 0);
    const RunResult result = run_in(dir, bounded());
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 30);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, expand_paths("forrtl: no program reads this named pipe: what the run writes to it would "
                                       "be lost\n" + unit_report(30, "open failure", 11, "FROM1.TXT"),
                                       dir.path()));
    EXPECT_EQ(dir.read("TO.TXT"), "old\r\n");
  }
}

TEST(SpecialFilesE2E, EndlessLineStopsTheRunInsteadOfTakingAllMemory) {
  if (Target::current().windows) GTEST_SKIP() << "a device under a file name is a POSIX matter";
  TempDir dir;
  write_files(dir, one_cell_inputs());
  ASSERT_EQ(unlink(dir.file("TRANSF.RIV").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.file("TRANSF.RIV").c_str()), 0);
  const RunResult result = run_in(dir, bounded());
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 22);
  EXPECT_EQ(result.err, expand_paths("forrtl: a line of this file is longer than any record of this model's shape "
                                     "can need\n" + unit_report(22, "input record too long", 8, "TRANSF.RIV"),
                                     dir.path()));
}

// A table that is a second name of an input (or of another table) is
// refused for what it is, not as a file some other program holds.
TEST(SpecialFilesE2E, TableThatIsAnInputUnderAnotherNameIsRefusedForThat) {
  if (Target::current().windows) GTEST_SKIP() << "the sharing rule refuses it there with the system's own text";
  struct AliasCase {
    std::string table;
    int unit;
    std::string input;
    int input_unit;
    bool hard_link;
  };
  const std::vector<AliasCase> cases = {{"FROM2.TXT", 12, "RF.TXT", 9, true},
                                        {"TO.TXT", 10, "TRANSF.RIV", 8, false}};
  const std::map<std::string, std::string> inputs = one_cell_inputs();
  for (const AliasCase& c : cases) {
    SCOPED_TRACE(c.table + (c.hard_link ? " a hard link to " : " a symbolic link to ") + c.input);
    TempDir dir;
    write_files(dir, inputs);
    const std::string target = dir.file(c.input);
    if (c.hard_link) {
      ASSERT_EQ(link(target.c_str(), dir.file(c.table).c_str()), 0);
    } else {
      ASSERT_EQ(symlink(c.input.c_str(), dir.file(c.table).c_str()), 0);
    }
    const RunResult result = run_in(dir, bounded());
    EXPECT_EQ(result.status, 30);
    EXPECT_EQ(result.err, expand_paths("forrtl: {DIR}/" + c.table + " is the same file as {DIR}/" + c.input +
                                           " (unit " + std::to_string(c.input_unit) +
                                           "), which this run has open already: a link or a second name of one "
                                           "file\n" + unit_report(30, "open failure", c.unit, c.table),
                                       dir.path()));
    for (const auto& [name, bytes] : inputs) EXPECT_EQ(dir.read(name), bytes) << name;
  }
}

// FORT0 and FOR_DIAGNOSTIC_LOG_FILE naming an input of a failing run: the
// report goes to standard error with a note, and the input stays as it was.
TEST(SpecialFilesE2E, ReportLogsAimedAtInputsLeaveThemUnchanged) {
  struct LogCase {
    std::string setting;
    std::string input;
    int unit;
    std::string consequence;
  };
  const std::vector<LogCase> cases = {
      {"FORT0", "RF.TXT", 9, "reports go to standard error instead"},
      {"FOR_DIAGNOSTIC_LOG_FILE", "TRANSF.RIV", 8, "the report is not appended to it"},
  };
  std::map<std::string, std::string> inputs = one_cell_inputs();
  inputs["RF.TXT"].resize(inputs["RF.TXT"].size() / 3);  // the run fails at the end of RF.TXT
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.setting + "=" + c.input);
    Case run{c.setting + " names " + c.input};
    run.files = inputs;
    run.env = {{no_trace, "1"}, {c.setting, c.input}};
    run.err = ErrorExpectation::exactly("forrtl: " + c.setting + " names " + c.input + ", which is {DIR}/" +
                                        c.input + " (unit " + std::to_string(c.unit) + "), a file of this run: " +
                                        c.consequence + "\n" +
                                        unit_report(24, "end-of-file during read", 9, "RF.TXT"));
    run.status = 24;
    run.posix_only = true;  // the Windows sharing rule keeps the log out of a held file before any of this
    run.after = {{"FROM1.TXT", ""}, {"FROM2.TXT", ""}, {"FROM3.TXT", ""}, {"TO.TXT", ""}};
    check_case(run);
  }
}

}  // namespace
}  // namespace keldoran::e2e
