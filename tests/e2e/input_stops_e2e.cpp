// The severe stops of the three inputs, one table: a file that ends too
// soon or holds a value its item cannot take stops the run with the
// condition for its unit and file, before any table is written.
#include <gtest/gtest.h>

#include "harness.h"
#include "tabulation_fixtures.h"

namespace keldoran::e2e::tab {
namespace {

// An input that fails at once if it is read at all.
const std::string kNeverRead = "not read\r\n";

struct Stop {
  std::string name;
  std::string riv;
  std::string rf;
  std::string wel;
  std::string out;  // messages before the stop
  int number;
  std::string text;
  int unit;
  std::string file;
};

TEST(InputStopsE2E, EndOfFileOrAnUnreadableValueIsSevereForItsFile) {
  const QuarterRun run = basic_run();
  const std::string full = run.rf_text(2);
  const std::string last_record = rf_record(kPeriods, run.values(1, kPeriods));
  const std::string all_but_last = full.substr(0, full.size() - last_record.size());
  const std::string record10 = rf_record(10, run.values(1, 10));
  std::string bad_value = full;
  bad_value.replace(bad_value.rfind(record10), record10.size(), "RF 1 1 10 0.5x 1 1\r\n");
  std::string quoted = full;
  quoted.replace(quoted.rfind(record10), record10.size(), "RF 1 1 10 1 '0.5' 1\r\n");
  std::string mismatch_then_end = all_but_last;
  mismatch_then_end.replace(0, 8, "RF 1 1 7");  // period 1 of the first set says 7

  const std::string eof = "end-of-file during read";
  const std::string syntax = "list-directed I/O syntax error";
  const std::string conversion = "input conversion error";
  const std::string riv = run.riv();
  const std::vector<Stop> stops = {
      // TRANSF.RIV, unit 8: its header and cell records.
      {"end of file in the header", "3 10\r\n", kNeverRead, "2\r\n", "", 24, eof, 8, "TRANSF.RIV"},
      {"empty reach file", "", kNeverRead, "2\r\n", "", 24, eof, 8, "TRANSF.RIV"},
      {"Ctrl-Z before the header", "\x1a\r\n3 10 0\r\n", kNeverRead, "2\r\n", "", 24, eof, 8, "TRANSF.RIV"},
      {"reach 3x", "3 10 0\r\n1 1 7 12.5 3x\r\n", kNeverRead, "2\r\n", "", 59, syntax, 8, "TRANSF.RIV"},
      {"quoted real", "3 10 0\r\n1 1 7 '12.5' 3\r\n", kNeverRead, "2\r\n", "", 64, conversion, 8, "TRANSF.RIV"},
      {"cell count beyond 32 bits", "3000000000 10 0\r\n", kNeverRead, "2\r\n", "", 64, conversion, 8,
       "TRANSF.RIV"},
      // TRANSF.WEL, unit 13: the set count, read before anything else.
      {"set count 2.0", kNeverRead, kNeverRead, "2.0\r\n", "", 64, conversion, 13, "TRANSF.WEL"},
      {"set count after a tab", kNeverRead, kNeverRead, "\t3\r\n", "", 64, conversion, 13, "TRANSF.WEL"},
      {"set count 3a", kNeverRead, kNeverRead, "3a\r\n", "", 64, conversion, 13, "TRANSF.WEL"},
      {"set count beyond 32 bits", kNeverRead, kNeverRead, "9999999999\r\n", "", 64, conversion, 13, "TRANSF.WEL"},
      {"empty set count file", kNeverRead, kNeverRead, "", "", 24, eof, 13, "TRANSF.WEL"},
      {"Ctrl-Z before the set count", kNeverRead, kNeverRead, "\x1a\r\n4\r\n", "", 24, eof, 13, "TRANSF.WEL"},
      // RF.TXT, unit 9: its sets.
      {"899 records", riv, all_but_last, "2\r\n", "", 24, eof, 9, "RF.TXT"},
      {"last record without its last value", riv, all_but_last + "RF 1 1 450 1 2", "2\r\n", "", 24, eof, 9,
       "RF.TXT"},
      {"period message before the end", riv, mismatch_then_end, "2\r\n", kPeriodMessage, 24, eof, 9, "RF.TXT"},
      {"three sets counted, two in the file", riv, full, "3\r\n", "", 24, eof, 9, "RF.TXT"},
      {"value 0.5x", riv, bad_value, "2\r\n", "", 59, syntax, 9, "RF.TXT"},
      {"quoted value", riv, quoted, "2\r\n", "", 64, conversion, 9, "RF.TXT"},
  };
  for (const Stop& stop : stops) {
    Case c = input_case(stop.name, stop.riv, stop.rf, stop.wel);
    c.out = stop.out;
    c.err = unit_failure(stop.number, stop.text, stop.unit, stop.file);
    c.status = severe(stop.number);
    c.after = empty_outputs();
    check_case(c);
  }
}

}  // namespace
}  // namespace keldoran::e2e::tab
