// End-to-end cases of the output tables: statements longer than one record,
// the digits of single-precision totals, the order and precision of the sums,
// output files that held more than this run writes, and read-only files.
#include <gtest/gtest.h>

#include "harness.h"
#include "tabulation_fixtures.h"

namespace keldoran::e2e::tab {
namespace {

TEST(TablesE2E, ReachesAbove20ContinueInFurtherRecords) {
  // The builder's shape: 240 + 60 columns for 25 reaches, 240 + 240 for 40,
  // 240 + 240 + 120 for 50, each record ended by CR LF.
  EXPECT_EQ(zero_table(25).size(), 450u * (242 + 62));
  EXPECT_EQ(zero_table(40).size(), 450u * (242 + 242));
  EXPECT_EQ(zero_table(50).size(), 450u * (242 + 242 + 122));

  const auto rf = [](int s, int p, int c) -> long long { return (s + 1) * (8 * p + c); };
  struct Variant {
    std::string name;
    QuarterRun run;
    int reach_messages;
  };
  const std::vector<Variant> variants = {
      {"reaches 25, 21, 3", {{25, 21, 3}, rf}, 2},
      {"largest reach 40: two full records", {{40, 1, 22}, rf}, 2},
      {"reaches up to 50: three records", {{50, 41, 2, 20, 21, 41}, rf}, 4},
  };
  for (const Variant& v : variants) {
    // One period mismatch in the first set: its message follows every reach message.
    const std::string rf_text = rf_file(2, [&](int s, int p) {
      return rf_record(s == 0 && p == 2 ? 3 : p, v.run.values(s, p));
    });
    Case c = input_case(v.name, v.run.riv(), rf_text, "2\r\n");
    c.out = repeat(kReachMessage, v.reach_messages) + kPeriodMessage + kDoneMessage;
    c.after = run_outputs(v.run, 2);
    check_case(c);
  }
}

TEST(TablesE2E, TotalsShowFourDigitsOfTheirSinglePrecisionValue) {
  // Cell 1 is reach 2; cells 2 to 5 are reach 1.
  const std::string riv = "5 10 0\r\n1 1 1 1.0 2\r\n1 1 2 1.0 1\r\n1 1 3 1.0 1\r\n1 1 4 1.0 1\r\n1 1 5 1.0 1\r\n";
  const std::vector<std::vector<std::string>> first_set = {
      {"1234.6", "0", "0", "0", "0"},                    // 1234.5999755859375
      {"1234.5", "1E38", "1E38", "1E38", "1E38"},          // a tie at the fifth digit; overflow
      {"-0", "-0.25", "0", "0", "0"},                      // negative values, negative zero
      {"123.456", "-1E38", "-1E38", "-1E38", "-1E38"},
      {"9.99996", "1E-45", "0", "0", "0"},                 // rounding carry; a subnormal
      {"1.0625", "3.4028235E38", "0", "0", "0"},
      {"1.1875", "1234.5", "0.00005", "0", "0"},           // the sum rounds back to 1234.5
  };
  const std::vector<std::vector<std::string>> first_rows = {
      {kZeroField, "  0.1235E+04"},     {" Infinity   ", "  0.1234E+04"}, {" -0.2500E+00", kZeroField},
      {" -Infinity  ", "  0.1235E+03"}, {"  0.1401E-44", "  0.1000E+02"}, {"  0.3403E+39", "  0.1062E+01"},
      {"  0.1234E+04", "  0.1188E+01"},
  };
  const std::vector<std::string> zeros(5, "0");
  const std::string rf = rf_file(2, [&](int s, int p) {
    if (s == 0 && p <= 7) return rf_record(p, first_set[p - 1]);
    if (s == 1 && p == 1) return rf_record(p, {"1234.5", "0", "0", "0", "0"});
    return rf_record(p, zeros);
  });
  const std::vector<std::string> zero_row(2, kZeroField);
  Case c = input_case("special totals", riv, rf, "2\r\n");
  c.out = kDoneMessage;
  c.after = outputs(table_file([&](int p) { return p <= 7 ? first_rows[p - 1] : zero_row; }), zero_table(2),
                    zero_table(2), table_file([&](int p) {
                      return p == 1 ? std::vector<std::string>{kZeroField, "  0.1234E+04"} : zero_row;
                    }));
  check_case(c);
}

TEST(TablesE2E, EightHundredCellsSumInSinglePrecisionInCellOrder) {
  // All 800 cells are reach 1. 6E-5 is below half a unit in the last place
  // of 1234.49 in single precision, so added after it, 799 times, it is lost
  // each time (1234.489990234375: 0.1234E+04); added first, the small values
  // sum to about 0.0479 and the total is about 1234.538 (0.1235E+04).
  std::string riv = "800 10 0\r\n";
  for (int cell = 1; cell <= 800; ++cell) riv += "1 " + std::to_string(cell) + " 1 1.0 1\r\n";
  const std::string small = repeat(" 6E-5", 799);
  const std::string rf = rf_file(2, [&](int s, int p) {
    const std::string head = "RF 1 1 " + std::to_string(p);
    if (s == 0 && p == 1) return head + " 1234.49" + small + "\r\n";
    if (s == 0 && p == 2) return head + small + " 1234.49\r\n";
    return head + repeat(s == 0 ? " 0.25" : " 0.5", 800) + "\r\n";
  });
  Case c = input_case("800 cells", riv, rf, "2\r\n");
  c.out = kDoneMessage;
  const std::string from1 = table_file([](int p) {
    if (p == 1) return std::vector<std::string>{"  0.1234E+04"};
    if (p == 2) return std::vector<std::string>{"  0.1235E+04"};
    return std::vector<std::string>{field("200")};
  });
  c.after = outputs(from1, zero_table(1), zero_table(1), table_file([](int) {
                      return std::vector<std::string>{field("400")};
                    }));
  check_case(c);
}

TEST(TablesE2E, OutputFilesHoldExactlyThisRunsRecords) {
  const QuarterRun run = basic_run();
  Case c = input_case("longer old tables", run.riv(), run.rf_text(2), "2\r\n");
  const std::string old = repeat("  0.9999E+09  0.9999E+09  0.9999E+09  0.9999E+09\r\n", 2000);
  for (const char* name : {"FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"}) c.files[name] = old;
  c.out = kDoneMessage;
  c.after = run_outputs(run, 2);
  check_case(c);
}

TEST(TablesE2E, ReadOnlyOutputFileStopsBeforeTheFirstTable) {
  const QuarterRun run = basic_run();
  const std::string old = "old table\r\n";
  struct ReadOnlyTable {
    std::string name;
    int unit;
    FileMap after;
  };
  const ReadOnlyTable tables[] = {
      // Written last, and found before the first table: nothing is written
      // anywhere, so no new table stands beside the stale one.
      {"TO.TXT", 10, outputs("", "", "", old)},
      // Written first: nothing is written anywhere.
      {"FROM1.TXT", 11, outputs(old, "", "", "")},
  };
  for (const ReadOnlyTable& table : tables) {
    Case c = input_case(table.name + " read-only", run.riv(), run.rf_text(2), "2\r\n");
    c.files[table.name] = old;
    c.modes[table.name] = 0444;
    c.unprivileged = true;
    c.posix_only = true;
    c.err = unit_failure(47, "write to READONLY file", table.unit, table.name);
    c.status = severe(47);
    c.after = table.after;
    check_case(c);
  }
}

TEST(TablesE2E, ReadOnlyInputsAreReadNormally) {
  const QuarterRun run = basic_run();
  Case c = input_case("read-only inputs", run.riv(), run.rf_text(3), "3\r\n");
  c.modes = {{"TRANSF.RIV", 0444}, {"RF.TXT", 0444}, {"TRANSF.WEL", 0444}};
  c.unprivileged = true;
  c.posix_only = true;
  c.out = kDoneMessage;
  c.after = run_outputs(run, 3);
  check_case(c);
}

}  // namespace
}  // namespace keldoran::e2e::tab
