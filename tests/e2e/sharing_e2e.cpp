// Sharing: a file another program holds for writing, and a second run in the
// same directory while the first one is still going.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "harness.h"
#include "small_runs.h"

namespace keldoran::e2e {
namespace {

// Holds an open-file-description write lock on a file, as another run of the
// program holding it open for writing would.
class ForeignWriter {
 public:
  explicit ForeignWriter(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0666)) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    locked_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &lock) == 0;
  }
  ~ForeignWriter() {
    if (fd_ >= 0) close(fd_);
  }
  bool locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

TEST(SharingE2E, FileHeldForWritingByAnotherProgram) {
  if (Target::current().windows) GTEST_SKIP() << "the sharing failure's text is the platform's own";
  TempDir dir;
  for (const auto& [name, bytes] : one_cell_inputs()) dir.write(name, bytes);
  dir.write("TO.TXT", "theirs\r\n");
  ForeignWriter holder(dir.file("TO.TXT"));
  ASSERT_TRUE(holder.locked());
  RunResult result = run_in(dir);
  EXPECT_EQ(result.status, 30);
  EXPECT_EQ(result.out, "");
  const std::string expected = "forrtl: Resource temporarily unavailable\n" +
                               expand_paths(unit_report(30, "open failure", 10, "TO.TXT"), dir.path());
  EXPECT_TRUE(matches_report_with_traceback(result.err, expected)) << result.err;
  EXPECT_EQ(dir.read("TO.TXT").value_or(""), "theirs\r\n");
  EXPECT_FALSE(dir.read("FROM1.TXT").has_value());
}

TEST(SharingE2E, SecondRunInTheSameDirectoryIsRefusedCleanly) {
  TempDir dir;
  std::unique_ptr<RunningProgram> first;
  start_blocked_run(dir, first);
  RunResult second = run_in(dir, {{{no_trace, "1"}}});
  EXPECT_EQ(second.status, 30);
  EXPECT_EQ(second.err, "forrtl: " + Target::current().sharing_failure_text() + "\n" +
                            expand_paths(unit_report(30, "open failure", 8, "TRANSF.RIV"), dir.path()));
  kill(first->pid(), SIGINT);
  RunResult result = first->wait();
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(dir.read("TRANSF.RIV"), rf_only);
  for (const char* name : {"TO.TXT", "FROM1.TXT", "FROM2.TXT", "FROM3.TXT"}) EXPECT_EQ(dir.read(name), "") << name;
}

}  // namespace
}  // namespace keldoran::e2e
