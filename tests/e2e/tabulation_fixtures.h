// Fixture builders for the end-to-end cases of the reach tabulation: input
// files of 450 stress periods made from small rules, and the table files the
// program must write for them, built from values known exactly.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace keldoran::e2e::tab {

inline constexpr int kPeriods = 450;

// The console messages as they reach standard output.
inline const std::string kCellCountMessage = " ERROR - NUMBER OF RIVER CELLS NOT BETWEEN 1 - 800\r\n";
inline const std::string kReachMessage = " ERROR, REACH GREATER THAN 20 OR LESS THAN 1\r\n";
inline const std::string kEndOfCellsMessage = " ERROR - END OF FILE BEFORE ALL RIVER CELLS READ\r\n";
inline const std::string kPeriodMessage = " ERROR - STRESS PERIODS NOT MATCHING WITH RF INPUT\r\n";
inline const std::string kDoneMessage = " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\r\n";

inline const std::string kZeroField = "  0.0000E+00";

// The report of a failed index check: no unit, no file.
inline const std::string kBoundsReport = "forrtl: severe (161): Program Exception - array bounds exceeded\n";

// The 12-column exponent-form field of an exact decimal value written as
// text ("-0.25", "1234.5"): four significant digits, a tie at the fifth digit
// going to the even one. Only for values that single precision holds exactly.
std::string field(const std::string& decimal);

// The value q / 4 written exactly in decimal ("0.25", "-1.5", "3").
std::string quarters(long long q);

// A table file: one statement per period, its fields given by `fields`,
// 20 fields to a record, every record ended by CR LF.
std::string table_file(const std::function<std::vector<std::string>(int period)>& fields);

// A table file of `max_reach` zero columns (450 empty records when it is 0).
std::string zero_table(int max_reach);

// One RF record on one line: the label, two unused integers, the period
// number, then the values.
std::string rf_record(int period, const std::vector<std::string>& values, const std::string& label = "RF");

// RF.TXT of `sets` sets of 450 records, each record's text from `record`
// (sets counted from 0, periods from 1).
std::string rf_file(int sets, const std::function<std::string(int set, int period)>& record);

// A run whose RF values are whole quarters small enough that every sum is
// exact in single precision, so each reach total is known exactly.
struct QuarterRun {
  std::vector<int> reaches;                                    // reach of cell 1, 2, ...
  std::function<long long(int set, int period, int cell)> rf;  // RF value in quarters

  int max_reach() const;
  std::vector<std::string> values(int set, int period) const;  // RF texts of cells 1, 2, ...
  std::string riv() const;                                     // header and one line per cell
  std::string rf_text(int sets) const;                         // one line per record
  std::string table(int set) const;                            // the table of that set
};

// The three cells of reaches 3, 1, 3 used by most cases: reach 2 is named by
// no cell, reach 3 sums two cells, and every set and period differs.
QuarterRun basic_run();

using FileMap = std::map<std::string, std::optional<std::string>>;

// The four output files with the given bytes.
FileMap outputs(const std::string& from1, const std::string& from2, const std::string& from3,
                const std::string& to);

// The outputs of `run` when `sets_read` sets were read (2, 3 or 4).
FileMap run_outputs(const QuarterRun& run, int sets_read);

// The four output files existing and empty, as a run that stops before
// writing leaves them when they were absent.
FileMap empty_outputs();

// A case with the three inputs and their after-run expectations to fill in.
Case input_case(std::string name, std::string riv, std::string rf, std::string wel);

// A severe report about a unit's file: the report line and a traceback.
ErrorExpectation unit_failure(int number, const std::string& text, int unit, const std::string& name);

inline int severe(int number) { return Target::current().severe_status(number); }

}  // namespace keldoran::e2e::tab
