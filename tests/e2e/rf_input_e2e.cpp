// End-to-end cases of the RF input: the set count read from the first record
// of "TRANSF.WEL", which tables the sets of "RF.TXT" fill, how RF records may
// be laid out, null values kept across sets, period mismatches, and the
// tables an early end of "RF.TXT" leaves (the severe stops of every input are
// input_stops_e2e.cpp's).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "harness.h"
#include "tabulation_fixtures.h"

namespace keldoran::e2e::tab {
namespace {

TEST(RfInputE2E, SetCountChoosesTheSetsRead) {
  const QuarterRun run = basic_run();
  const std::vector<std::pair<std::string, int>> counts = {
      {"2\r\n", 2},          {"3", 3},
      {"4\r\n", 4},          {"5\r\n", 4},
      {"0\r\n", 2},          {"-1\r\n", 2},
      {"   3\r\n", 3},       {"         3\r\nnot read\r\n", 3},
      {"3         9\r\n", 3}, {"4,9\r\n", 4},
      {"1 2\r\n", 4},        {"- 1\r\n", 2},
      {"+\r\n", 2},          {"\r\n", 2},
      {"        \r\n4\r\n", 2},
  };
  for (const auto& [wel, sets] : counts) {
    Case c = input_case("TRANSF.WEL \"" + wel + "\"", run.riv(), run.rf_text(sets), wel);
    c.out = kDoneMessage;
    c.after = run_outputs(run, sets);
    check_case(c);
  }
}

TEST(RfInputE2E, SetsBeyondTheCountAreNeverRead) {
  const QuarterRun run = basic_run();
  const std::string four_sets_and_more = run.rf_text(4) + "not an RF record\r\n";
  for (int sets : {2, 3}) {
    Case c = input_case(std::to_string(sets) + " of 4 sets", run.riv(), four_sets_and_more,
                        std::to_string(sets) + "\r\n");
    c.out = kDoneMessage;
    c.after = run_outputs(run, sets);
    check_case(c);
  }
}

TEST(RfInputE2E, RecordLayoutsReadAlike) {
  const QuarterRun run = basic_run();
  using Layout = std::function<std::string(const std::string& p, const std::vector<std::string>& v)>;
  const std::vector<std::pair<std::string, Layout>> layouts = {
      {"one value per line",
       [](auto& p, auto& v) { return "RF 1 1 " + p + "\r\n" + v[0] + "\r\n" + v[1] + "\r\n" + v[2] + "\r\n"; }},
      {"split anywhere", [](auto& p, auto& v) { return "RF\r\n1\r\n1 " + p + " " + v[0] + "\r\n" + v[1] + " " + v[2] + "\r\n"; }},
      {"extra values on the last line are never scanned",
       [](auto& p, auto& v) { return "RF 1 1 " + p + " " + v[0] + " " + v[1] + " " + v[2] + " 99 junk 'x\r\n"; }},
      {"quoted label with a blank",
       [](auto& p, auto& v) { return "'RIVER 1' 1 1 " + p + " " + v[0] + " " + v[1] + " " + v[2] + "\r\n"; }},
      {"label longer than six characters, with a doubled quote",
       [](auto& p, auto& v) { return "\"RIVER \"\"A\"\" CELLS\" 1 1 " + p + " " + v[0] + " " + v[1] + " " + v[2] + "\r\n"; }},
      {"unquoted long label", [](auto& p, auto& v) { return "RIVERCELLS 1 1 " + p + " " + v[0] + " " + v[1] + " " + v[2] + "\r\n"; }},
      {"commas, LF line ends, blank lines between records",
       [](auto& p, auto& v) { return "\n  \t\nRF,1,1," + p + "," + v[0] + "," + v[1] + "," + v[2] + "\n"; }},
  };
  for (const auto& [name, layout_of_record] : layouts) {
    // A named copy: clang 14 cannot capture a structured binding.
    const auto& layout = layout_of_record;
    const std::string rf = rf_file(2, [&](int s, int p) { return layout(std::to_string(p), run.values(s, p)); });
    Case c = input_case(name, run.riv(), rf, "2\r\n");
    c.out = kDoneMessage;
    c.after = run_outputs(run, 2);
    check_case(c);
  }

  // Numbers in other forms: exponents with each letter, a period number in
  // real form (truncated toward zero).
  const QuarterRun exponents = basic_run();
  const std::string rf = rf_file(2, [&](int s, int p) {
    std::string line = "RF 1 1 " + std::to_string(p) + ".9";
    const char* letters[] = {"E-2", "d-2", "Q-2"};
    for (int c = 1; c <= 3; ++c) line += " " + std::to_string(25 * exponents.rf(s, p, c)) + letters[c - 1];
    return line + "\r\n";
  });
  Case c = input_case("exponent forms", exponents.riv(), rf, "2\r\n");
  c.out = kDoneMessage;
  c.after = run_outputs(exponents, 2);
  check_case(c);
}

// RF.TXT as a FIFO, written in pieces of odd sizes with pauses between, so
// that the program's reads return less than they ask for and end anywhere
// in a record; some records are longer than the unit's buffer. Everything
// must come out as from the same bytes in a plain file.
TEST(RfInputE2E, FifoReadsAsAFile) {
  if (Target::current().windows) GTEST_SKIP() << "a FIFO is a POSIX file";
  const QuarterRun run = basic_run();
  const std::string rf = rf_file(2, [&](int s, int p) {
    const std::vector<std::string> v = run.values(s, p);
    const std::string gap = p % 50 == 0 ? std::string(70000, ' ') : " ";
    return "RF,1,1," + std::to_string(p) + "," + v[0] + gap + "," + v[1] + "\t" + v[2] + "\n";
  });
  TempDir dir;
  dir.write("TRANSF.RIV", run.riv());
  dir.write("TRANSF.WEL", "2\r\n");
  ASSERT_EQ(mkfifo(dir.file("RF.TXT").c_str(), 0666), 0);
  RunningProgram program(dir);
  const int fifo = open(dir.file("RF.TXT").c_str(), O_WRONLY);
  ASSERT_GE(fifo, 0);
  const std::size_t pieces[] = {1, 5, 4096, 65539, 777, 12};
  std::size_t written = 0;
  for (int i = 0; written < rf.size(); ++i) {
    const std::size_t size = std::min(pieces[i % 6], rf.size() - written);
    ASSERT_EQ(write(fifo, rf.data() + written, size), static_cast<ssize_t>(size));
    written += size;
    if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  close(fifo);
  const RunResult result = program.wait();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kDoneMessage);
  EXPECT_EQ(result.err, "");
  for (const auto& [name, bytes] : run_outputs(run, 2)) EXPECT_EQ(dir.read(name), bytes) << name;
}

TEST(RfInputE2E, UnquotedLabelOfTwoWordsShiftsTheValues) {
  const QuarterRun run{{1, 2}, [](int s, int p, int c) -> long long { return (s + 1) * (4 * p + c); }};
  // Meant as label "RIVER 1", integers 0 0, period 1, values 0.5 0.25: read
  // as label "RIVER", integers 1 0, period 0, values 1 and 0.5.
  const std::string rf = rf_file(2, [&](int s, int p) {
    if (s == 0 && p == 1) return std::string("RIVER 1 0 0 1 0.5 0.25\r\n");
    return rf_record(p, run.values(s, p));
  });
  Case c = input_case("RIVER 1", run.riv(), rf, "2\r\n");
  c.out = kPeriodMessage + kDoneMessage;
  const std::string from1 = run.table(0);
  const std::size_t first_line = from1.find("\r\n");
  c.after = run_outputs(run, 2);
  c.after["FROM1.TXT"] = field("1") + field("0.5") + from1.substr(first_line);
  check_case(c);
}

TEST(RfInputE2E, NullValuesKeepWhatTheStoreHeld) {
  const std::string riv = "2 10 0\r\n1 1 7 12.5 1\r\n1 2 7 12.5 2\r\n";
  const std::string rf = rf_file(2, [](int s, int p) -> std::string {
    if (s == 0) {
      switch (p) {
        case 1: return "P1,1,1,1,0.25,1.5\r\n";
        case 2: return "P1 1 1 2 1.25 2.5\r\n";
        case 3: return "P1,1,1,3,,2.5\r\n";    // cell 1 keeps the store's zero
        case 4: return "P1,1,1,,0.5,0.5\r\n";  // the period number stays 3
        default: return rf_record(p, {"0.5", "0.75"}, "P1");
      }
    }
    switch (p) {
      case 1: return "P2,1,1,1,,0.5\r\n";   // cell 1 as in period 1 of the first set
      case 2: return "P2,1,1,2,,,\r\n";     // both cells as in period 2 of the first set
      case 3: return "P2,1,1,3,,1\r\n";     // cell 1 still the zero of the first set
      case 5: return ",,,5,1,1.5\r\n";      // null label and integers
      default: return rf_record(p, {"1", "1.5"}, "P2");
    }
  });
  const auto row = [](const char* a, const char* b) { return std::vector<std::string>{field(a), field(b)}; };
  const std::string from1 = table_file([&](int p) {
    switch (p) {
      case 1: return row("0.25", "1.5");
      case 2: return row("1.25", "2.5");
      case 3: return row("0", "2.5");
      case 4: return row("0.5", "0.5");
      default: return row("0.5", "0.75");
    }
  });
  const std::string to = table_file([&](int p) {
    switch (p) {
      case 1: return row("0.25", "0.5");
      case 2: return row("1.25", "2.5");
      case 3: return row("0", "1");
      default: return row("1", "1.5");
    }
  });
  Case c = input_case("nulls", riv, rf, "2\r\n");
  c.out = kPeriodMessage + kDoneMessage;
  c.after = outputs(from1, zero_table(2), zero_table(2), to);
  check_case(c);
}

TEST(RfInputE2E, PeriodMismatchesAreReportedAndTheValuesStillCount) {
  const QuarterRun run = basic_run();
  const std::string rf = rf_file(2, [&](int s, int p) {
    if (s == 1) return rf_record(p + 1, run.values(s, p));
    std::string record = rf_record(p == 3 ? 7 : p, run.values(s, p));
    if (p == 4) record.replace(record.find(" 4 "), 3, " 4.9 ");  // truncated to 4: no message
    return record;
  });
  Case c = input_case("mismatches", run.riv(), rf, "2\r\n");
  c.out = repeat(kPeriodMessage, 1 + kPeriods) + kDoneMessage;
  c.after = run_outputs(run, 2);
  check_case(c);
}

TEST(RfInputE2E, OutputFilesThatExistedKeepTheirBytesWhenRfEndsEarly) {
  const QuarterRun run = basic_run();
  const std::string full = run.rf_text(2);
  const std::string last_record = rf_record(kPeriods, run.values(1, kPeriods));
  const std::string all_but_last = full.substr(0, full.size() - last_record.size());
  Case old = input_case("output files that existed keep their bytes", run.riv(), all_but_last, "2\r\n");
  for (const char* name : {"FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"}) old.files[name] = "old table\r\n";
  old.err = unit_failure(24, "end-of-file during read", 9, "RF.TXT");
  old.status = severe(24);
  check_case(old);
}

}  // namespace
}  // namespace keldoran::e2e::tab
