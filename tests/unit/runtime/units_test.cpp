// Connecting units: statuses, name resolution, in-use marks, the cut at the
// first record, and what a write ahead of time would meet.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "records/console.h"
#include "runtime/run_end.h"
#include "runtime/unit_connection.h"
#include "runtime/write_checks.h"
#include "support/unit_file_fixture.h"

namespace keldoran::runtime {
namespace {

// Connects numbered units to temporary files and checks the effect on the files, the names the
// units keep and the reports that end a run. Conditions that end a run are raised inside
// EXPECT_EXIT, in a child process, so the test goes on afterwards and marks set there do not reach
// it. Tracebacks are switched off once for the suite, before its first test.
class Units : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { keldoran::testing::disable_traceback(); }
};

// Copies the name out while the unit is held, then releases it. Without the release, the next
// acquire of the same unit would stop with condition 40.
std::string written_name(std::int32_t unit) {
  UnitBlock& block = acquire_unit(unit);
  std::string name(block.name());
  release_unit(unit);
  return name;
}

TEST_F(Units, StatusTextsAndCodes) {
  const std::string path = keldoran::testing::temp_file_path("status.txt");
  keldoran::testing::write_bytes(path, "kept");
  for (const char* text : {"OLD", "old", "Old   ", "UNKNOWN", "unknown "}) {
    // Unit 30 is opened again each time with no close between. Letter case and trailing blanks in
    // the status make no difference.
    open_unit(30, path, StatusArgument::of(text));
    EXPECT_EQ(keldoran::testing::read_bytes(path), "kept") << text;
  }
  open_unit(30, path, StatusArgument::of(OpenStatus::replace));
  EXPECT_EQ(keldoran::testing::read_bytes(path), "") << "REPLACE cuts at once";
  // OLDER begins with a valid status, so this fails if only the first letters are compared.
  EXPECT_EXIT(open_unit(30, path, StatusArgument::of("OLDER")), ::testing::ExitedWithCode(45),
              "forrtl: severe \\(45\\): keyword value error in OPEN statement, unit 30");
  // The file left empty by REPLACE still exists, which is enough for NEW to be refused.
  EXPECT_EXIT(open_unit(30, path, StatusArgument::of("NEW")), ::testing::ExitedWithCode(10),
              "forrtl: severe \\(10\\): cannot overwrite existing file, unit 30, file .*status.txt");
  EXPECT_EXIT(open_unit(30, path + ".absent", StatusArgument::of("OLD")), ::testing::ExitedWithCode(29),
              "forrtl: severe \\(29\\): file not found, unit 30, file .*status.txt.absent");
  // Here a plain file stands where a folder is needed, so even UNKNOWN cannot create the file and
  // reports 29.
  EXPECT_EXIT(open_unit(30, path + "/not-a-dir/x", StatusArgument::of("UNKNOWN")), ::testing::ExitedWithCode(29),
              "file not found, unit 30");
}

TEST_F(Units, ScratchFileLeavesNothingBehind) {
  const std::string path = keldoran::testing::temp_file_path("scratch.txt");
  std::filesystem::remove(path);
  open_unit(31, path, StatusArgument::of(OpenStatus::scratch));
  // Checked while the unit is still connected, so the name must be gone without waiting for a
  // close.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Units, NamesAreTrimmedAndExpandedToTheirFullPath) {
  const std::filesystem::path dir = std::filesystem::path(keldoran::testing::temp_file_path("names"));
  std::filesystem::create_directories(dir);
  const std::filesystem::path before = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  std::filesystem::current_path(dir);
  // The length 14 counts two blanks, eight letters, two blanks and two NULs; without it the string
  // would end at the first NUL.
  open_unit(32, std::string("  TRIM.TXT  \0\0", 14), StatusArgument::of(OpenStatus::unknown));
  EXPECT_EQ(written_name(32), (dir / "TRIM.TXT").string());
  EXPECT_TRUE(std::filesystem::exists(dir / "TRIM.TXT"));
  open_unit(33, "nul", StatusArgument::of(OpenStatus::unknown));
  EXPECT_EQ(written_name(33), "nul") << "a device keeps its own name";
  std::filesystem::current_path(before);
}

TEST_F(Units, InUseMarksAndUnitNumbers) {
  EXPECT_EXIT(acquire_unit(-6), ::testing::ExitedWithCode(32),
              "forrtl: severe \\(32\\): invalid logical unit number, unit -6, file unknown");
  EXPECT_EXIT(
      {
        acquire_unit(34);
        acquire_unit(34);
      },
      ::testing::ExitedWithCode(40), "forrtl: severe \\(40\\): recursive I/O operation, unit 34, file unknown");
  // The lowest number accepted, next to the refused -6. This runs in the test's own process, so it
  // must be released.
  acquire_unit(-5);
  release_unit(-5);
}

TEST_F(Units, ConsoleMessagesAreOneRecordEach) {
  ::testing::internal::CaptureStdout();
  records::write_console_message("ERROR - END OF FILE BEFORE ALL RIVER CELLS READ");
  records::write_console_message("");
  // A message gets a leading blank and a CR LF, and an empty one still makes a record.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " ERROR - END OF FILE BEFORE ALL RIVER CELLS READ\r\n \r\n");
}

TEST_F(Units, ExitHandlerClosesEveryUnitAndMayRunTwice) {
  EXPECT_EXIT(
      {
        keldoran::testing::connect_unit(35, "closing.txt", "x");
        exit_handler();
        exit_handler();
        stop_run();
      },
      ::testing::ExitedWithCode(0), "");
}

// What a run would meet writing a file, asked without touching it. Root may
// write any file, so the read-only case is left to the end-to-end cases run
// as an unprivileged user.
TEST_F(Units, WriteConditionOfAFileIsFoundWithoutTouchingIt) {
  const std::string existing = keldoran::testing::temp_file_path("probe.txt");
  keldoran::testing::write_bytes(existing, "kept");
  const std::filesystem::path folder = std::filesystem::path(existing).parent_path();
  struct Case {
    std::string name;
    std::uint32_t condition;
  };
  // Zero means a write would meet no condition, for a file that exists as for one that could be
  // created.
  const Case cases[] = {
      {existing, 0},
      {(folder / "absent-probe.txt").string(), 0},
      {folder.string(), 30},  // a folder
      {(folder / "no-such-folder" / "TO.TXT").string(), 29},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_write_condition(c.name).number(), c.condition) << c.name;
  }
  EXPECT_EQ(keldoran::testing::read_bytes(existing), "kept");
  EXPECT_FALSE(std::filesystem::exists(folder / "absent-probe.txt")) << "nothing is created";
}

}  // namespace
}  // namespace keldoran::runtime
