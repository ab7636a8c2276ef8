// End-to-end cases of the reach assignment input "TRANSF.RIV": how its
// header and cell records may be laid out, the cell-count and reach
// messages, the end of the file inside the cell records, and the stops for
// counts and reach numbers the tables cannot hold (the severe stops of every
// input are input_stops_e2e.cpp's).
#include <gtest/gtest.h>

#include "harness.h"
#include "tabulation_fixtures.h"

namespace keldoran::e2e::tab {
namespace {

// Each test takes a TRANSF.RIV text, builds a case with input_case, fills in the expected
// messages, status and files, and hands it to check_case, which runs the program. Runs that should
// finish supply a real RF.TXT with two sets, to match the count in kWelTwo. Runs that should stop
// while still on the reach input supply kRfNeverRead instead, so going on to RF.TXT would show up
// as a different report.
const std::string kWelTwo = "2\r\n";
// An RF.TXT that fails at once if it is read at all ("read" is no integer).
const std::string kRfNeverRead = "not read\r\n";

TEST(ReachInputE2E, CellRecordLayoutsReadAlike) {
  const QuarterRun run = basic_run();
  // Every layout must come out as reaches 3, 1 and 3. In the real-form entry 1.9 becomes 1 and
  // 0.3E1 becomes 3; in the null-value entry the leading comma of ", 2 ,7,12.5,1" leaves the first
  // item null, so the reach is still the fifth item.
  const std::vector<std::pair<std::string, std::string>> layouts = {
      {"one line per cell", run.riv()},
      {"header over two lines, rest of its last line skipped",
       "3\r\n10 20 30 40 50\r\n1 1 7 12.5 3\r\n1 2 7 12.5 1\r\n1 3 7 12.5 3\r\n"},
      {"more than five values on a cell line; the rest is never scanned",
       "3 10 0\r\n1 1 7 12.5 3 99 junk\r\n1 2 7 12.5 1 'x\r\n1 3 7 12.5 3,,,/\r\n"},
      {"four values on a line: the reach is the first value of the next line",
       "3 10 0\r\n1 1 7 12.5\r\n3 88 88\r\n1 2 7 12.5 1\r\n1 3 7 12.5\r\n3\r\n"},
      {"reach in real form, truncated toward zero", "3 10 0\r\n1 1 7 12.5 3.0\r\n1 2 7 12.5 1.9\r\n1 3 7 12.5 0.3E1\r\n"},
      {"commas, tabs, blank lines, LF line ends, no final line end",
       "3,10,0\n\n1,1,7,12.5,3\n \t \n1\t2\t7\t12.5\t1\n\r\n1 3 7 1.25E1 3"},
      {"null values in the unused items", "3,,0\r\n1,,7,,3\r\n, 2 ,7,12.5,1\r\n1 3 7 12.5 3\r\n"},
  };
  for (const auto& [name, riv] : layouts) {
    Case c = input_case(name, riv, run.rf_text(2), kWelTwo);
    c.out = kDoneMessage;
    // The expected tables come from `run`, not from the layout text, so all layouts are held to
    // the same bytes.
    c.after = run_outputs(run, 2);
    check_case(c);
  }
}

TEST(ReachInputE2E, ReachColumnsRunFromOneToTheLargestReach) {
  // For a fixed p, a step in c moves the value by 100 and a step in s by 1000, so a value from the
  // wrong place shows: (1, 2, 1) gives 2 + 100 + 1000 = 1102.
  const auto rf = [](int s, int p, int c) -> long long { return p + 100 * c + 1000 * s; };
  const std::vector<std::pair<std::string, QuarterRun>> runs = {
      {"reaches 3, 7, 5: columns 1, 2, 4 and 6 are zero", {{3, 7, 5}, rf}},
      {"reach 20 is in range and fills one 240-column record", {{20, 1, 20}, rf}},
      {"one cell", {{1}, rf}},
  };
  for (const auto& [name, run] : runs) {
    Case c = input_case(name, run.riv(), run.rf_text(2), kWelTwo);
    c.out = kDoneMessage;
    c.after = run_outputs(run, 2);
    check_case(c);
  }
}

TEST(ReachInputE2E, CellCountBelowOneReadsNoCellAndWritesEmptyRecords) {
  // RF records then carry only their label and integers; a second set's
  // values are ignored, and a period mismatch is still seen.
  const std::string rf = rf_file(2, [](int s, int p) {
    // Period 2 of the first set is labelled 9, the only mismatch in the file, so exactly one
    // kPeriodMessage is expected below.
    if (s == 0) return rf_record(p == 2 ? 9 : p, {});
    return rf_record(p, {"5.5", "6.5"});
  });
  const std::string empty_records = repeat("\r\n", kPeriods);
  // The last header has a null count, which must act like a count below one.
  for (const std::string header : {"0 10 0", "-5 10 0", ",10,0"}) {
    Case c = input_case("header " + header, header + "\r\nthis line is never read\r\n", rf, kWelTwo);
    c.out = kCellCountMessage + kPeriodMessage + kDoneMessage;
    // With no cells there are no columns, yet each table still gets one bare line end per period.
    c.after = outputs(empty_records, empty_records, empty_records, empty_records);
    check_case(c);
  }
}

// An end of file here gives a message and status 1, unlike one in the header, which is a severe
// stop with status 24.
TEST(ReachInputE2E, EndOfFileInCellRecordsStopsWithoutWriting) {
  const std::string two_cells = "3 10 0\r\n1 1 7 12.5 3\r\n1 2 7 12.5 1\r\n";
  struct Variant {
    std::string name;
    std::string riv;
    std::string out;
  };
  // In the Ctrl-Z entry a complete third cell follows the mark and must not count. In the last
  // entry reach 99 is reported as it is read, but the missing second cell ends the run with status
  // 1 before the bounds stop can happen.
  const std::vector<Variant> variants = {
      {"two of three cells", two_cells, kEndOfCellsMessage},
      {"inside the last cell's values", two_cells + "1 3 7 12.5", kEndOfCellsMessage},
      {"blank lines after the last values", two_cells + "1 3 7 12.5\r\n\r\n   \r\n", kEndOfCellsMessage},
      {"a Ctrl-Z line ends the file", two_cells + "\x1a\r\n1 3 7 12.5 3\r\n", kEndOfCellsMessage},
      {"inside delimited text still open", two_cells + "1 3 'open\r\n", kEndOfCellsMessage},
      {"header only", "1 10 0", kEndOfCellsMessage},
      {"a reach message comes first", "2 10 0\r\n1 1 7 12.5 99\r\n", kReachMessage + kEndOfCellsMessage},
  };
  for (const Variant& v : variants) {
    Case c = input_case(v.name, v.riv, kRfNeverRead, kWelTwo);
    c.out = v.out;
    c.status = 1;
    c.after = empty_outputs();
    check_case(c);
  }

  // No `after` is set for this case, so the four old files count as inputs, which must be
  // unchanged after the run.
  Case old = input_case("output files that existed keep their bytes", two_cells, kRfNeverRead, kWelTwo);
  for (const char* name : {"FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"}) {
    old.files[name] = std::string("old ") + name + "\r\nsecond line\r\n";
  }
  old.out = kEndOfCellsMessage;
  old.status = 1;
  check_case(old);
}

TEST(ReachInputE2E, CellCountAbove800StopsBeforeAnyCell) {
  const std::string cells = "\r\nnot a cell record\r\n";
  Case c = input_case("801 cells", "801 10 0" + cells, kRfNeverRead, kWelTwo);
  c.out = kCellCountMessage;
  c.err = ErrorExpectation::report(kBoundsReport);
  c.status = severe(161);
  c.after = empty_outputs();
  check_case(c);

  // 2147483647 still fits a signed 32-bit integer, so it must reach the count check; 3000000000
  // would fail earlier as a conversion error.
  Case largest = c;
  largest.name = "largest count";
  largest.files["TRANSF.RIV"] = "2147483647 10 0" + cells;
  check_case(largest);

  Case quiet = c;
  quiet.name = "801 cells without traceback";
  quiet.env = {{"FOR_DISABLE_STACK_TRACE", "true"}};
  quiet.err = ErrorExpectation::exactly(kBoundsReport);
  check_case(quiet);
}

TEST(ReachInputE2E, ReachOutsideTheTablesStopsAfterTheLastCell) {
  struct Variant {
    std::string name;
    std::string riv;
    int messages;
  };
  // Reaches 1 to 20 pass without a message. In the last entry only reach 2 does; 51, 21, the null
  // value, 50 and -1 give one message each, hence 5, and the bounds report follows once after the
  // sixth cell.
  const std::vector<Variant> variants = {
      {"reach 51", "1 10 0\r\n1 1 7 12.5 51\r\n", 1},
      {"reach given as a null value", "1 10 0\r\n1,2,3,4.5,,\r\n", 1},
      {"every cell is read and checked first",
       "6 10 0\r\n1 1 7 12.5 2\r\n1 2 7 12.5 51\r\n1 3 7 12.5 21\r\n1,4,7,12.5,,\r\n1 5 7 12.5 50\r\n1 6 7 12.5 -1\r\n",
       5},
  };
  for (const Variant& v : variants) {
    Case c = input_case(v.name, v.riv, kRfNeverRead, kWelTwo);
    c.out = repeat(kReachMessage, v.messages);
    c.err = ErrorExpectation::report(kBoundsReport);
    c.status = severe(161);
    c.after = empty_outputs();
    check_case(c);
  }
}

}  // namespace
}  // namespace keldoran::e2e::tab
