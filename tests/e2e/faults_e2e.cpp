// Faults of the machine around a run: a write that fails while the tables
// are written (a file-size limit, a full file system), an input that has
// vanished (a dangling link), a directory the run may not create files in.
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "harness.h"
#include "small_runs.h"

namespace keldoran::e2e {
namespace {

const std::string ones_record = "  0.1500E+01\r\n";
const std::string zeros_record = "  0.0000E+00\r\n";
const std::string period_message = " ERROR - STRESS PERIODS NOT MATCHING WITH RF INPUT\r\n";

// The four tables in the order the run writes them, with their units and
// their complete contents for one_cell_inputs().
struct Table {
  std::string name;
  int unit;
  std::string record;
};
const std::vector<Table> tables = {
    {"FROM1.TXT", 11, ones_record}, {"FROM2.TXT", 12, zeros_record}, {"FROM3.TXT", 14, zeros_record}, {"TO.TXT", 10, ones_record}};

std::string write_failure(const std::string& platform_text, int unit, const std::string& name) {
  return "forrtl: " + platform_text + "\n" + unit_report(38, "error during write", unit, name);
}

// After a run whose write of the tables failed: the report names the table
// being written, every table before it is complete, that one holds complete
// records only (the part of the failed record is cut off again), and the ones
// after it were never written.
void expect_tables_cut_at_the_failure(const TempDir& dir, const RunResult& result, const std::string& platform_text) {
  EXPECT_EQ(result.status, 38);
  EXPECT_EQ(result.out, "");
  auto failing = std::find_if(tables.begin(), tables.end(), [&](const Table& t) {
    return result.err == expand_paths(write_failure(platform_text, t.unit, t.name), dir.path());
  });
  ASSERT_NE(failing, tables.end()) << "standard error:\n" << result.err;
  for (auto table = tables.begin(); table != tables.end(); ++table) {
    SCOPED_TRACE(table->name);
    const std::string bytes = dir.read(table->name).value_or("(missing)");
    if (table < failing) {
      EXPECT_EQ(bytes, repeat(table->record, 450));
    }
    if (table > failing) {
      EXPECT_EQ(bytes, "");
    }
    if (table != failing) continue;
    const std::size_t complete = bytes.size() / table->record.size();
    ASSERT_LT(complete, 450u);
    EXPECT_EQ(bytes, repeat(table->record, static_cast<int>(complete)));
  }
}

TEST(FaultsE2E, WriteBeyondAFileSizeLimitFails) {
  std::vector<Case> cases;
  {
    Case c{"the limit falls after 100 records of FROM1.TXT: those records, and nothing of its old bytes"};
    c.files = one_cell_inputs();
    c.files["FROM1.TXT"] = repeat("a longer line that an earlier run left here\r\n", 200);
    c.file_size_limit = 100 * 14;
    c.env = {{no_trace, "1"}};
    c.err = ErrorExpectation::exactly(write_failure("File too large", 11, "FROM1.TXT"));
    c.status = 38;
    c.after = {{"FROM1.TXT", repeat(ones_record, 100)}, {"FROM2.TXT", ""}, {"FROM3.TXT", ""}, {"TO.TXT", ""}};
    cases.push_back(c);
  }
  {
    Case c{"no byte may be written: FROM1.TXT is cut, and holds nothing of its old bytes"};
    c.files = one_cell_inputs();
    c.files["FROM1.TXT"] = "old\r\n";
    c.file_size_limit = 0;
    c.env = {{no_trace, "1"}};
    c.err = ErrorExpectation::exactly(write_failure("File too large", 11, "FROM1.TXT"));
    c.status = 38;
    c.after = {{"FROM1.TXT", ""}, {"FROM2.TXT", ""}, {"FROM3.TXT", ""}, {"TO.TXT", ""}};
    cases.push_back(c);
  }
  {
    Case c{"the console unit in a file (FOR_PRINT): the messages before the failing one, then condition 38"};
    c.files = one_cell_inputs(7);
    c.file_size_limit = 10 * static_cast<long long>(period_message.size());
    c.env = {{no_trace, "1"}, {"FOR_PRINT", "messages.txt"}};
    c.err = ErrorExpectation::exactly(write_failure("File too large", -1, "messages.txt"));
    c.status = 38;
    c.after = {{"messages.txt", repeat(period_message, 10)}, {"FROM1.TXT", ""}, {"FROM2.TXT", ""},
               {"FROM3.TXT", ""}, {"TO.TXT", ""}};
    cases.push_back(c);
  }
  for (Case& c : cases) {
    c.posix_only = true;  // the limit and its text are the POSIX system's
    check_case(c);
  }
}

TEST(FaultsE2E, WriteThatFailsInsideARecordKeepsTheRecordsBeforeIt) {
  if (Target::current().windows) GTEST_SKIP() << "a file-size limit is a POSIX resource limit";
  TempDir dir;
  for (const auto& [name, bytes] : one_cell_inputs()) dir.write(name, bytes);
  RunOptions options;
  options.env = {{no_trace, "1"}};
  options.file_size_limit = 100 * 14 + 5;
  const RunResult result = run_in(dir, options);
  expect_tables_cut_at_the_failure(dir, result, "File too large");
}

// The program's test build fails FROM1.TXT's first write after half of it,
// inside a record: the table keeps the whole records of that half and
// nothing of the torn one, nor of its old bytes. Unlike a resource limit
// this runs on the Windows program too.
TEST(FaultsE2E, WriteThatFailsHalfwayThroughARecordLeavesNoPartOfIt) {
  const Target& target = Target::current();
  if (target.faulty_program.empty()) GTEST_SKIP() << "no test build of this program was named";
  // Three reaches of one cell each: records of 38 bytes.
  const std::string record = repeat("  0.1500E+01", 3) + "\r\n";
  std::string rf;
  for (int set = 1; set <= 2; ++set) {
    for (int period = 1; period <= 450; ++period) rf += "RF 1 1 " + std::to_string(period) + " 1.5 1.5 1.5\r\n";
  }
  const std::map<std::string, std::string> files = {
      {"TRANSF.RIV", "3 0 0\r\n1 1 1 1.0 1\r\n1 1 2 1.0 2\r\n1 1 3 1.0 3\r\n"}, {"RF.TXT", rf}, {"TRANSF.WEL", "2\r\n"}};
  TempDir traced;
  for (const auto& [name, bytes] : files) traced.write(name, bytes);
  RunOptions tracing;
  tracing.program = target.faulty_program;
  tracing.env = {{no_trace, "1"}, {"KELDORAN_FAULT_TRACE", "trace.txt"}};
  run_in(traced, tracing);
  const std::vector<TracedWrite> writes = traced_writes(traced.read("trace.txt").value_or(""), "FROM1.TXT");
  ASSERT_FALSE(writes.empty());
  const std::size_t half = writes[0].bytes / 2;
  ASSERT_NE(half % record.size(), 0u) << "the half written must end inside a record";

  TempDir dir;
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
  dir.write("FROM1.TXT", repeat("an older line\r\n", 2000));
  RunOptions options;
  options.program = target.faulty_program;
  options.env = {{no_trace, "1"}, {"KELDORAN_FAULTS", "write:" + std::to_string(writes[0].number) + ":no_space"}};
  const RunResult result = run_in(dir, options);
  EXPECT_EQ(result.status, 38);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, expand_paths(write_failure(target.windows ? "Disk full." : "No space left on device", 11,
                                                   "FROM1.TXT"),
                                     dir.path()));
  EXPECT_EQ(dir.read("FROM1.TXT"), repeat(record, static_cast<int>(half / record.size())));
  EXPECT_EQ(dir.read("TO.TXT"), "");
}

// A small file system of its own mounted on a directory for one test.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& path, const std::string& size) : path_(path) {
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

TEST(FaultsE2E, FullFileSystemWhileTablesAreWritten) {
  TempDir dir;
  // Eight pages: the inputs take six, FROM1.TXT two, and FROM2.TXT finds none.
  SmallFileSystem small(dir.path(), "32k");
  if (!small.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root and a system that allows it";
  for (const auto& [name, bytes] : one_cell_inputs()) dir.write(name, bytes);
  const RunResult result = run_in(dir, {{{no_trace, "1"}}});
  // Wine's text for the Windows error, or the POSIX system's.
  expect_tables_cut_at_the_failure(dir, result, Target::current().windows ? "Disk full." : "No space left on device");
}

// A file that is a link to nothing: the run sees no file there.
TEST(FaultsE2E, InputOrOutputBehindADanglingLink) {
  struct LinkCase {
    const char* name;
    const char* link;    // the file that is a dangling link
    const char* target;  // where it points
    int unit;
    std::set<std::string> after;  // every name in the directory afterwards
  };
  const std::vector<LinkCase> cases = {
      {"TRANSF.RIV has vanished: nothing else is opened", "TRANSF.RIV", "moved-away.riv", 8,
       {"RF.TXT", "TRANSF.RIV", "TRANSF.WEL"}},
      {"RF.TXT has vanished: no output file is created", "RF.TXT", "moved-away.txt", 9,
       {"RF.TXT", "TRANSF.RIV", "TRANSF.WEL"}},
      {"TO.TXT points into a directory that is gone", "TO.TXT", "gone/TO.TXT", 10,
       {"RF.TXT", "TO.TXT", "TRANSF.RIV", "TRANSF.WEL"}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, bytes] : one_cell_inputs()) {
      if (name != c.link) dir.write(name, bytes);
    }
    ASSERT_EQ(symlink(c.target, dir.file(c.link).c_str()), 0);
    const RunResult result = run_in(dir, {{{no_trace, "1"}}});
    EXPECT_EQ(result.status, Target::current().severe_status(29));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, expand_paths(unit_report(29, "file not found", c.unit, c.link), dir.path()));
    const std::vector<std::string> names = dir.names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), c.after);
  }
}

TEST(FaultsE2E, DirectoryWithoutWritePermission) {
  std::vector<Case> cases;
  {
    Case c{"the first output file cannot be created: condition 9 for TO.TXT"};
    c.files = one_cell_inputs();
    c.err = ErrorExpectation::exactly(
        "forrtl: severe (9): permission to access file denied, unit 10, file {DIR}/TO.TXT\n");
    c.status = 9;
    c.after = {{"TO.TXT", std::nullopt}, {"FROM1.TXT", std::nullopt}};
    cases.push_back(c);
  }
  {
    Case c{"TO.TXT exists and is writable: condition 9 for FROM1.TXT, the first to be created"};
    c.files = one_cell_inputs();
    c.files["TO.TXT"] = "old\r\n";
    c.err = ErrorExpectation::exactly(
        "forrtl: severe (9): permission to access file denied, unit 11, file {DIR}/FROM1.TXT\n");
    c.status = 9;
    c.after = {{"FROM1.TXT", std::nullopt}, {"FROM2.TXT", std::nullopt}};
    cases.push_back(c);
  }
  for (Case& c : cases) {
    c.env = {{no_trace, "1"}};
    c.directory_mode = 0555;
    c.unprivileged = true;  // root may create files anywhere
    c.posix_only = true;
    check_case(c);
  }
}

}  // namespace
}  // namespace keldoran::e2e
