// keldoran --check: each mistake in the inputs gives its finding at the file,
// line and column where it stands, with the exit status the check promises;
// the check leaves the directory as it was (no output, no TRANSF.WEL, no
// console or diagnostic file); and a real run on the same files does what
// the check said it would.
#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "harness.h"
#include "tabulation_fixtures.h"

namespace keldoran::e2e {
namespace {

using namespace tab;

// Three cells of reaches 1, 2, 1 (every reach named), RF values in whole
// quarters written with a decimal point, two sets, set count 2.
QuarterRun clean_run() { return {{1, 2, 1}, basic_run().rf}; }

struct Inputs {
  std::string riv = clean_run().riv();
  std::string rf = clean_run().rf_text(2);
  std::string wel = "         2\r\n";
  std::map<std::string, std::string> renamed;  // file name -> name it is written under ("" leaves it out)
  std::map<std::string, std::string> others;   // further files: tables from an earlier run
};

// What a run without arguments does on the same files.
struct RunBehaviour {
  enum class Kind { not_tried, completes, end_of_cells_message, report } kind = Kind::not_tried;
  int report = 0;  // the condition a run stops with
  int unit = 0;

  static RunBehaviour completes() { return {Kind::completes}; }
  static RunBehaviour end_of_cells() { return {Kind::end_of_cells_message}; }
  static RunBehaviour stops(int number, int unit) { return {Kind::report, number, unit}; }
  static RunBehaviour stops_unbounded() { return {Kind::report, 161, 0}; }
};

struct CheckCase {
  std::string name;
  std::function<void(Inputs&)> mistake;
  std::string finding;  // the finding's first line, up to its text: weight, file, line, column
  int status;           // of the check
  RunBehaviour run;
  bool posix_only = false;  // Windows finds a file whatever the case of its name
  std::vector<std::string> also;    // further text the report holds
  std::vector<std::string> absent;  // text it must not hold: blame of good data
  std::string first_table_holds;    // in FROM1.TXT after the run: what the check said the run does
  // A plan of failing platform calls (KELDORAN_FAULTS) for the check and the
  // run alike, both then the program's test build; the case needs that build.
  std::string faults;
  // Files and a folder the check and the run may not write: both run as an
  // unprivileged user (root may write anything).
  std::map<std::string, unsigned> modes;
  int directory_mode = -1;
};

std::string replace_once(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("fixture text not found: " + from);
  return text.replace(at, from.size(), to);
}

// RF records numbered by `number` instead of 1 to 450 in each set.
std::string rf_numbered(const QuarterRun& run, int sets, const std::function<int(int set, int period)>& number) {
  return rf_file(sets, [&](int s, int p) {
    std::string record = rf_record(number(s, p), run.values(s, p));
    return record;
  });
}

std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string nl() { return Target::current().windows ? "\r\n" : "\n"; }

// `from` replaced by `to` in line `line` (from 1) alone.
std::string edit_line(std::string text, int line, const std::string& from, const std::string& to) {
  std::size_t start = 0;
  for (int l = 1; l < line; ++l) start = text.find('\n', start) + 1;
  const std::size_t end = text.find('\n', start);
  std::string body = text.substr(start, end - start);
  const std::size_t at = body.find(from);
  if (at == std::string::npos) throw std::logic_error("fixture text not found in line " + std::to_string(line) + ": " + from);
  body.replace(at, from.size(), to);
  return text.replace(start, end - start, body);
}

// Line `line` (from 1) written anew, its line end kept.
std::string set_line(std::string text, int line, const std::string& body) {
  std::size_t start = 0;
  for (int l = 1; l < line; ++l) start = text.find('\n', start) + 1;
  std::size_t end = text.find('\n', start);
  if (end > start && text[end - 1] == '\r') --end;
  return text.replace(start, end - start, body);
}

std::string with_line_ends(const std::string& text, const std::string& end) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      out += end;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The record's values separated by commas, as a spreadsheet saves them.
std::string comma_separated(std::string record) {
  for (char& c : record) {
    if (c == ' ') c = ',';
  }
  return record;
}

// RF.TXT of `sets` sets written by `record`, comma-separated.
std::string rf_csv(int sets, const std::function<std::string(int set, int period)>& record) {
  return rf_file(sets, [&](int s, int p) { return comma_separated(record(s, p)); });
}

// Each byte followed by a NUL: ASCII text saved as UTF-16 (little-endian).
std::string as_utf16(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

// RF.TXT for `cells` cells of 0.25 each, every record's values in lines of
// `per_line`; `edit` may change a record's values and its value lines.
std::string wide_rf(int cells, int per_line,
                    const std::function<void(int set, int period, std::vector<std::string>& lines)>& edit) {
  return rf_file(2, [&](int s, int p) {
    std::vector<std::string> lines;
    for (int c = 0; c < cells; c += per_line) {
      std::string line;
      for (int k = c; k < cells && k < c + per_line; ++k) line += " 0.25";
      lines.push_back(line);
    }
    edit(s, p, lines);
    std::string record = "FLUX 1 1 " + std::to_string(p) + "\r\n";
    for (const std::string& line : lines) record += line + "\r\n";
    return record;
  });
}

// TRANSF.RIV for `cells` cells, of reaches 1 and 2 in turn.
std::string wide_riv(int cells) {
  QuarterRun run;
  for (int c = 0; c < cells; ++c) run.reaches.push_back(c % 2 + 1);
  return run.riv();
}

const std::vector<CheckCase>& cases() {
  static const std::vector<CheckCase> table = [] {
    const QuarterRun run = clean_run();
    std::vector<CheckCase> c;
    c.push_back({"clean inputs", [](Inputs&) {}, "", 0, RunBehaviour::completes()});
    // GROUPS.TXT only the table tool reads: a run completes alike, and its
    // findings come after every other file's.
    c.push_back({"GROUPS.TXT: a reach no cell is in, a reach twice",
                 [](Inputs& in) { in.others["GROUPS.TXT"] = "# the river\r\nupper,1-2 9\r\nlower,2 2\r\n"; },
                 "warning  GROUPS.TXT, line 2, column 1:", 1, RunBehaviour::completes(), false,
                 {"no cell of TRANSF.RIV is in reach 9", "GROUPS.TXT, line 3, column 1:",
                  "group \"lower\" names reach 2 twice", "GROUPS.TXT  2 reach groups"}});
    c.push_back({"GROUPS.TXT: not a group line, an unknown reach, a group again",
                 [](Inputs& in) { in.others["GROUPS.TXT"] = "upper 1-2\nwest,Mill 1\nwest,2\n"; },
                 "warning  GROUPS.TXT, line 1, column 1:", 1, RunBehaviour::completes(), false,
                 {"not a \"group,reaches\" line", "\"Mill\" is not a reach number", "group \"west\" is named again",
                  "GROUPS.TXT  1 reach group "}});
    c.push_back({"decimal comma in RF.TXT",
                 [=](Inputs& in) { in.rf = replace_once(in.rf, "RF 1 1 1 1.25 ", "RF 1 1 1 1,25 "); },
                 "warning  RF.TXT, line 1, column 11: \"1,25\"", 1, RunBehaviour::completes()});
    c.push_back({"thousands separator among blank-separated values",
                 [=](Inputs& in) { in.rf = replace_once(in.rf, "RF 1 1 1 1.25 ", "RF 1 1 1 1,001.25 "); },
                 "warning  RF.TXT, line 1, column 11: \"1,001.25\"", 1, RunBehaviour::completes()});
    c.push_back({"thousands separator in a comma-separated record whose period has three digits",
                 [=](Inputs& in) {
                   in.rf = edit_line(in.rf, 101, "RF 1 1 101 " + run.values(0, 101)[0] + " ", "RF,1,1,101,1,001.5,");
                 },
                 "warning  RF.TXT, line 101, column 13: \"1,001.5\"", 1, RunBehaviour::completes()});
    c.push_back({"empty spreadsheet cell in set 2: a null value",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 451, "RF 1 1 1 2.5 ", "RF,1,1,1,,"); },
                 "warning  RF.TXT, line 451, column 10: \",\"", 1, RunBehaviour::completes()});
    c.push_back({"repeat of null values in set 2",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 452, "RF 1 1 2 3 5 ", "RF 1 1 2 2* "); },
                 "warning  RF.TXT, line 452, column 10: \"2*\"", 1, RunBehaviour::completes()});
    c.push_back({"slash inside an unquoted label",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 3, "RF 1", "M3/D 1"); },
                 "warning  RF.TXT, line 3, column 3: \"M3/D\"", 1, RunBehaviour::completes()});
    c.push_back({"unquoted label with a blank",
                 [=](Inputs& in) {
                   in.rf = rf_file(2, [&](int s, int p) { return rf_record(p, run.values(s, p), "RIVER 1"); });
                 },
                 "warning  RF.TXT, line 1, column 6: \"RIVER 1\"", 1, RunBehaviour::completes()});
    c.push_back({"unquoted label of two words",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 2, "RF 1", "M3 D 1"); },
                 "stop     RF.TXT, line 2, column 3: \"M3 D\"", 2, RunBehaviour::stops(59, 9)});
    c.push_back({"semicolons between values",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 1, "RF 1 1 1 1.25 2.25 3.25", "RF;1;1;1;1.25;2.25;3.25"); },
                 "warning  RF.TXT, line 1, column 3: \"RF;1;1;1;1.25;2.25;3.25\"", 2, RunBehaviour::stops(59, 9)});
    c.push_back({"heading line before the RF records",
                 [](Inputs& in) { in.rf = "label a b period c1 c2 c3\r\n" + in.rf; },
                 "stop     RF.TXT, line 1, column 7: \"a\"", 2, RunBehaviour::stops(59, 9)});
    c.push_back({"heading line before the cells",
                 [](Inputs& in) { in.riv = "Layer Row Column Cond Reach\r\n" + in.riv; },
                 "stop     TRANSF.RIV, line 1, column 1: \"Layer\"", 2, RunBehaviour::stops(59, 8)});
    c.push_back({"word where a number is expected, read as a logical value",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 3, " 2.75 ", " TRUE "); },
                 "warning  RF.TXT, line 3, column 15: \"TRUE\"", 1, RunBehaviour::completes()});
    c.push_back({"no-data value of 1.0E+30",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 3, " 2.75 ", " 1.0E+30 "); },
                 "warning  RF.TXT, line 3, column 15: \"1.0E+30\"", 1, RunBehaviour::completes()});
    c.push_back({"no-data value of -999 among small values",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 3, " 2.75 ", " -999 "); },
                 "warning  RF.TXT, line 3, column 15: \"-999\"", 1, RunBehaviour::completes()});
    c.push_back({"no-data value beyond single precision",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 3, " 2.75 ", " 1.0E+39 "); },
                 "stop     RF.TXT, line 3, column 15: \"1.0E+39\"", 2, RunBehaviour::stops(64, 9)});
    c.push_back({"overflowed field of asterisks",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 3, " 2.75 ", " ****** "); },
                 "stop     RF.TXT, line 3, column 15: \"******\"", 2, RunBehaviour::stops(59, 9)});
    c.push_back({"quoted number",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 3, " 2.75 ", " \"2.75\" "); },
                 "stop     RF.TXT, line 3, column 15: \"\"2.75\"\"", 2, RunBehaviour::stops(64, 9)});
    c.push_back({"trailing comma where the last value was deleted",
                 [](Inputs& in) { in.rf = edit_line(in.rf, 5, "RF 1 1 5 2.25 3.25 4.25", "RF,1,1,5,2.25,3.25,"); },
                 "warning  RF.TXT, line 5, column 19: \",\"", 2, RunBehaviour::stops(59, 9)});
    c.push_back({"CR-only line ends",
                 [](Inputs& in) { in.riv = with_line_ends(in.riv, "\r"); },
                 "warning  TRANSF.RIV, line 1, column 7: \"<0D>\"", 2, RunBehaviour::stops(59, 8)});
    c.push_back({"TRANSF.RIV saved as UTF-16",
                 [](Inputs& in) { in.riv = "\xFF\xFE" + as_utf16(in.riv); },
                 "warning  TRANSF.RIV, line 1, column 1:", 2, RunBehaviour::stops(59, 8)});
    c.push_back({"RF sets of 400 periods: the numbers start again",
                 [=](Inputs& in) { in.rf = rf_numbered(run, 2, [](int, int p) { return (p - 1) % 400 + 1; }); },
                 "warning  RF.TXT, line 401, column 8: \"1\"", 1, RunBehaviour::completes()});
    c.push_back({"reach written with a fraction",
                 [](Inputs& in) { in.riv = replace_once(in.riv, "1 2 7 12.5 2", "1 2 7 12.5 2.5"); },
                 "warning  TRANSF.RIV, line 3, column 12: \"2.5\"", 1, RunBehaviour::completes()});
    c.push_back({"extra column before the reach",
                 [](Inputs& in) { in.riv = replace_once(in.riv, "1 1 7 12.5 1", "1 1 7 12.5 19.59 1"); },
                 "warning  TRANSF.RIV, line 2, column 12: \"19.59\"", 1, RunBehaviour::completes()});
    c.push_back({"reach 0", [](Inputs& in) { in.riv = replace_once(in.riv, "1 2 7 12.5 2", "1 2 7 12.5 0"); },
                 "stop     TRANSF.RIV, line 3, column 12: \"0\"", 2, RunBehaviour::stops_unbounded()});
    c.push_back({"RF value left unread at the end of its record",
                 [=](Inputs& in) { in.rf = replace_once(in.rf, "RF 1 1 2 ", "RF 1 1 2 0.5 "); },
                 "warning  RF.TXT, line 2, column 22: \"3.5\"", 1, RunBehaviour::completes()});
    c.push_back({"RF.TXT holds three sets, TRANSF.WEL says 2",
                 [=](Inputs& in) { in.rf = run.rf_text(3); }, "warning  RF.TXT, line 901, column 1:", 1,
                 RunBehaviour::completes()});
    c.push_back({"TRANSF.WEL's first line blank", [](Inputs& in) { in.wel = "\r\n"; },
                 "warning  TRANSF.WEL, line 1, column 1:", 1, RunBehaviour::completes()});
    c.push_back({"set count after column 10", [](Inputs& in) { in.wel = "           3\r\n"; },
                 "warning  TRANSF.WEL, line 1, column 12: \"3\"", 1, RunBehaviour::completes()});
    c.push_back({"blanks inside TRANSF.WEL's columns 1 to 10", [](Inputs& in) { in.wel = "3 50\r\n"; },
                 "warning  TRANSF.WEL, line 1, column 2: \"3 50\"", 2, RunBehaviour::stops(24, 9)});
    c.push_back({"letter in the set count", [](Inputs& in) { in.wel = "   2x\r\n"; },
                 "stop     TRANSF.WEL, line 1, column 5: \"   2x\"", 2, RunBehaviour::stops(64, 13)});
    c.push_back({"TRANSF.WEL empty", [](Inputs& in) { in.wel = ""; }, "stop     TRANSF.WEL, line 1, column 1:", 2,
                 RunBehaviour::stops(24, 13)});
    c.push_back({"TRANSF.WEL missing", [](Inputs& in) { in.renamed["TRANSF.WEL"] = ""; }, "stop     TRANSF.WEL:", 2,
                 RunBehaviour::stops(24, 13)});
    c.push_back({"transf.riv in lower case", [](Inputs& in) { in.renamed["TRANSF.RIV"] = "transf.riv"; },
                 "stop     TRANSF.RIV: \"transf.riv\"", 2, RunBehaviour::stops(29, 8), true});
    // Every RF record holds a value for the cell the header leaves out: the
    // header's count is the cause, named at the count.
    c.push_back({"header says fewer cells than follow",
                 [](Inputs& in) { in.riv = replace_once(in.riv, "3 10 0", "2 10 0"); },
                 "warning  TRANSF.RIV, line 1, column 1: \"2\"", 1, RunBehaviour::completes(), false,
                 {"the header's cell count 2 is short of the cell lines", "every RF record holds 3 RF values"},
                 {"RF.TXT, line"}});
    c.push_back({"stale cell count under comma-separated records whose integers look grouped",
                 [=](Inputs& in) {
                   in.riv = replace_once(in.riv, "3 10 0", "2 10 0");
                   in.rf = rf_csv(2, [](int, int p) { return rf_record(p, {"1", "250.5", "1.5"}, "FLUX"); });
                 },
                 "warning  TRANSF.RIV, line 1, column 1: \"2\"", 1, RunBehaviour::completes(), false, {},
                 {"thousands", "RF.TXT, line"}});
    // The record: "0,119.5" can never be one number (no group
    // starts with 0); "-1,234.5" is the one that accounts for the surplus.
    c.push_back({"one grouped number among good comma-separated values",
                 [](Inputs& in) { in.rf = set_line(in.rf, 3, "RF,1,1,3,0,119.5,-1,234.5"); },
                 "warning  RF.TXT, line 3, column 20: \"-1,234.5\"", 1, RunBehaviour::completes(), false,
                 {"write numbers without thousands separators: -1234.5"}, {"\"0,119.5\"", "0119.5"}});
    c.push_back({"two grouped numbers, one value too many: the modeller chooses",
                 [](Inputs& in) { in.rf = set_line(in.rf, 3, "RF,1,1,3,1,250.5,7,125.5"); },
                 "warning  RF.TXT, line 3, column 11: \"1,250.5\"", 1, RunBehaviour::completes(), false,
                 {"line 3, column 19: \"7,125.5\"", "(1250.5 or 7125.5)"}, {"write numbers without thousands"}});
    c.push_back({"a grouped number in a record that fits its cells is two good values",
                 [](Inputs& in) { in.rf = set_line(in.rf, 3, "RF,1,1,3,1,250.5,7.5"); },
                 "", 0, RunBehaviour::completes()});
    // Period 100 of set 2 left out: the numbers run one ahead from there, and
    // the file ends a record early.
    c.push_back({"record missing in set 2",
                 [=](Inputs& in) {
                   in.rf = rf_csv(2, [&](int s, int p) {
                     return s == 1 && p == 100 ? std::string() : rf_record(p, {"0", "582.0534", "1.5"});
                   });
                 },
                 "warning  RF.TXT, line 550, column 8: \"101\"", 2, RunBehaviour::stops(24, 9), false,
                 {"the RF record for set 2, period 100 is missing"}, {"thousands", "decimal comma"}});
    c.push_back({"record given twice in set 1",
                 [=](Inputs& in) {
                   in.rf = rf_file(2, [&](int s, int p) {
                     const std::string record = rf_record(p, run.values(s, p));
                     return s == 0 && p == 7 ? record + record : record;
                   });
                 },
                 "warning  RF.TXT, line 8, column 8: \"7\"", 1, RunBehaviour::completes(), false,
                 {"the RF record for set 1, period 7 comes twice"}});
    // Set 2 lost its last column: each record takes the next line's label,
    // read as a logical value, and a run skips every other line.
    c.push_back({"column deleted in set 2",
                 [=](Inputs& in) {
                   in.rf = rf_csv(2, [&](int s, int p) {
                     std::vector<std::string> values = {"1,250.5", "1.25", "2.5"};
                     if (s == 1) values.pop_back();
                     return rf_record(p, values, "FLUX");
                   });
                   in.riv = replace_once(in.riv, "3 10 0", "4 10 0") + "1 4 7 12.5 1\r\n";
                 },
                 "warning  RF.TXT, line 451, column 24:", 2, RunBehaviour::stops(24, 9), false,
                 {"short of values"}, {"thousands"}});
    // Records of 600 values judged as they are read: what a finding needs
    // far into a record, or across its lines, is still at hand at its end.
    c.push_back({"a grouped number far into a wide comma-separated record",
                 [](Inputs& in) {
                   in.riv = wide_riv(600);
                   in.rf = rf_csv(2, [](int s, int p) {
                     std::vector<std::string> values(600, "0.25");
                     if (s == 0 && p == 3) values[499] = "-1,234.5";
                     return rf_record(p, values, "FLUX");
                   });
                 },
                 "warning  RF.TXT, line 3, column 2509: \"-1,234.5\"", 1, RunBehaviour::completes(), false,
                 {"write numbers without thousands separators: -1234.5"}});
    c.push_back({"two grouped numbers far apart in a wide record, one value too many",
                 [](Inputs& in) {
                   in.riv = wide_riv(600);
                   in.rf = rf_csv(2, [](int s, int p) {
                     std::vector<std::string> values(600, "0.25");
                     if (s == 0 && p == 3) values.pop_back(), values[9] = "1,250.5", values[589] = "7,125.5";
                     return rf_record(p, values, "FLUX");
                   });
                 },
                 "warning  RF.TXT, line 3, column 58: \"1,250.5\"", 1, RunBehaviour::completes(), false,
                 {"line 3, column 2961: \"7,125.5\"", "(1250.5 or 7125.5)"}, {"write numbers without thousands"}});
    c.push_back({"a trailing comma ending a line inside a record of several lines",
                 [](Inputs& in) {
                   in.riv = wide_riv(600);
                   in.rf = wide_rf(600, 100, [](int s, int p, std::vector<std::string>& lines) {
                     if (s == 0 && p == 5) lines[5] = lines[5].substr(0, lines[5].size() - 5) + ",";
                   });
                 },
                 "warning  RF.TXT, line 35, column 496: \",\"", 2, RunBehaviour::stops(24, 9), false,
                 {"a trailing comma at the end of the line"}, {"thousands"}});
    // No-data values by their value: -9999 keeps cell 2 for five periods in
    // a file whose values reach 20000, once spelled another way.
    c.push_back({"no-data value repeated in a cell, within the file's range",
                 [](Inputs& in) {
                   in.rf = edit_line(in.rf, 1, "RF 1 1 1 1.25 ", "RF 1 1 1 20000 ");
                   for (int line = 10; line <= 14; ++line) {
                     const std::string value = line == 13 ? "-9.999E+03" : "-9999";
                     in.rf = set_line(in.rf, line, "RF 1 1 " + std::to_string(line) + " 1.5 " + value + " 2.5");
                   }
                 },
                 "warning  RF.TXT, line 10, column 15: \"-9999\"", 1, RunBehaviour::completes(), false,
                 {"in cell 2 in 5 periods, from set 1, period 10 to set 1, period 14: a run adds it into reach 2's sum"},
                 {}, "-0.9999E+04"});
    c.push_back({"a value of exactly 999 once is no no-data value",
                 [](Inputs& in) {
                   in.rf = edit_line(in.rf, 1, "RF 1 1 1 1.25 ", "RF 1 1 1 20000 ");
                   in.rf = set_line(in.rf, 12, "RF 1 1 12 1.5 999 2.5");
                 },
                 "", 0, RunBehaviour::completes()});
    c.push_back({"header of one value spills into the cell lines",
                 [](Inputs& in) { in.riv = replace_once(in.riv, "3 10 0", "3"); },
                 "warning  TRANSF.RIV, line 2, column 3: \"1\"", 2, RunBehaviour::end_of_cells()});
    c.push_back({"TRANSF.RIV ends inside the cells",
                 [](Inputs& in) { in.riv = replace_once(in.riv, "3 10 0", "4 10 0"); },
                 "stop     TRANSF.RIV, line 4, column 13:", 2, RunBehaviour::end_of_cells()});
    c.push_back({"cell line of six values",
                 [](Inputs& in) { in.riv = replace_once(in.riv, "1 1 7 12.5 1", "1 1 7 12.5 1 9"); },
                 "warning  TRANSF.RIV, line 2, column 14: \"9\"", 1, RunBehaviour::completes()});
    c.push_back({"cell count 0", [](Inputs& in) { in.riv = replace_once(in.riv, "3 10 0", "0 10 0"); },
                 "warning  TRANSF.RIV, line 1, column 1: \"0\"", 1, RunBehaviour::completes()});
    c.push_back({"cell count above 800", [](Inputs& in) { in.riv = replace_once(in.riv, "3 10 0", "900 10 0"); },
                 "stop     TRANSF.RIV, line 1, column 1: \"900\"", 2, RunBehaviour::stops_unbounded()});
    c.push_back({"reach 25", [](Inputs& in) { in.riv = replace_once(in.riv, "1 2 7 12.5 2", "1 2 7 12.5 25"); },
                 "note     TRANSF.RIV, line 3, column 12: \"25\"", 0, RunBehaviour::completes()});
    c.push_back({"reach 60", [](Inputs& in) { in.riv = replace_once(in.riv, "1 2 7 12.5 2", "1 2 7 12.5 60"); },
                 "stop     TRANSF.RIV, line 3, column 12: \"60\"", 2, RunBehaviour::stops_unbounded()});
    c.push_back({"reach named by no cell",
                 [](Inputs& in) { in.riv = replace_once(in.riv, "1 3 7 12.5 1", "1 3 7 12.5 4"); },
                 "note     TRANSF.RIV, line 4, column 12: \"4\"", 0, RunBehaviour::completes()});
    c.push_back({"byte order mark before TRANSF.RIV", [](Inputs& in) { in.riv = "\xEF\xBB\xBF" + in.riv; },
                 "stop     TRANSF.RIV, line 1, column 1: \"<EF><BB><BF>3\"", 2, RunBehaviour::stops(59, 8)});
    c.push_back({"periods numbered from 0",
                 [=](Inputs& in) { in.rf = rf_numbered(run, 2, [](int, int p) { return p - 1; }); },
                 "warning  RF.TXT, line 1, column 8: \"0\"", 1, RunBehaviour::completes()});
    c.push_back({"periods counted on across the sets",
                 [=](Inputs& in) { in.rf = rf_numbered(run, 2, [](int s, int p) { return s * kPeriods + p; }); },
                 "warning  RF.TXT, line 451, column 8: \"451\"", 1, RunBehaviour::completes()});
    c.push_back({"not a number in RF.TXT",
                 [](Inputs& in) { in.rf = replace_once(in.rf, "RF 1 1 1 1.25 ", "RF 1 1 1 1.2x5 "); },
                 "stop     RF.TXT, line 1, column 10: \"1.2x5\"", 2, RunBehaviour::stops(59, 9)});
    c.push_back({"RF.TXT ends inside the last set",
                 [=](Inputs& in) {
                   in.rf = run.rf_text(2);
                   in.rf.resize(in.rf.rfind("RF ", in.rf.size() - 3));  // without the last record
                 },
                 "stop     RF.TXT, line 899, column 1:", 2,
                 RunBehaviour::stops(24, 9)});
    // An input that cannot be read is a stop where the reading fails, never
    // a clean report: a run reads TRANSF.WEL, TRANSF.RIV and RF.TXT in that
    // order, one read each for files this small (the check reads on to the
    // end of TRANSF.RIV before RF.TXT, which a run does not: every read from
    // the third on fails).
    const auto unchanged = [](Inputs&) {};
    c.push_back({"TRANSF.WEL cannot be read", unchanged, "stop     TRANSF.WEL, line 1, column 1:", 2,
                 RunBehaviour::stops(39, 13), false, {}, {}, "", "read:1:io_error"});
    c.push_back({"TRANSF.RIV cannot be read", unchanged, "stop     TRANSF.RIV, line 1, column 1:", 2,
                 RunBehaviour::stops(39, 8), false, {}, {}, "", "read:2:io_error"});
    c.push_back({"RF.TXT cannot be read", unchanged, "stop     RF.TXT, line 1, column 1:", 2,
                 RunBehaviour::stops(39, 9), false, {}, {}, "", "read:3+:io_error"});
    // A table a run could not create or write is a stop naming it: as the
    // run connects its files (a folder it may not write), or after reading
    // the inputs, before the first table (a table it may only read).
    CheckCase folder{"a folder a run may not write", unchanged, "stop     TO.TXT:", 2, RunBehaviour::stops(9, 10), true};
    folder.directory_mode = 0555;
    c.push_back(folder);
    CheckCase read_only{"a table a run may only read",
                        [](Inputs& in) { in.others["FROM2.TXT"] = "old table\r\n"; }, "stop     FROM2.TXT:", 2,
                        RunBehaviour::stops(47, 12), true};
    read_only.modes["FROM2.TXT"] = 0444;
    c.push_back(read_only);
    return c;
  }();
  return table;
}

std::map<std::string, std::string> files_of(const Inputs& in) {
  std::map<std::string, std::string> files;
  const std::pair<std::string, std::string> named[] = {{"TRANSF.RIV", in.riv}, {"RF.TXT", in.rf}, {"TRANSF.WEL", in.wel}};
  for (const auto& [name, bytes] : named) {
    auto renamed = in.renamed.find(name);
    if (renamed == in.renamed.end()) {
      files[name] = bytes;
    } else if (!renamed->second.empty()) {
      files[renamed->second] = bytes;
    }
  }
  files.insert(in.others.begin(), in.others.end());
  return files;
}

std::map<std::string, std::string> snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.names()) files[name] = dir.read(name).value_or("<unreadable>");
  return files;
}

// How the case's check and run are started: the program's test build with
// the case's failing calls, an unprivileged user for a folder or file it may
// not write.
RunOptions options_for(const CheckCase& c) {
  RunOptions options;
  options.unprivileged = !c.modes.empty() || c.directory_mode >= 0;
  options.directory_mode = c.directory_mode;
  if (c.faults.empty()) return options;
  options.program = Target::current().faulty_program;
  options.env = {{"KELDORAN_FAULTS", c.faults}, {"FOR_DISABLE_STACK_TRACE", "1"}};
  return options;
}

RunResult check_in(const TempDir& dir, RunOptions options = {}) {
  options.arguments = {"--check"};
  // Neither may be created by the check.
  options.env.push_back({"FOR_PRINT", "console.txt"});
  options.env.push_back({"FOR_DIAGNOSTIC_LOG_FILE", "diagnostics.log"});
  return run_in(dir, options);
}

void expect_run_behaves(const TempDir& dir, const RunBehaviour& expected, const RunOptions& options = {}) {
  if (expected.kind == RunBehaviour::Kind::not_tried) return;
  const RunResult result = run_in(dir, options);
  switch (expected.kind) {
    case RunBehaviour::Kind::completes:
      EXPECT_EQ(result.status, 0);
      EXPECT_NE(result.out.find(kDoneMessage), std::string::npos) << result.out.substr(0, 400);
      EXPECT_EQ(result.err, "");
      break;
    case RunBehaviour::Kind::end_of_cells_message:
      EXPECT_NE(result.out.find(kEndOfCellsMessage), std::string::npos) << result.out.substr(0, 400);
      EXPECT_EQ(result.out.find(kDoneMessage), std::string::npos);
      EXPECT_EQ(result.err, "");
      break;
    case RunBehaviour::Kind::report:
      EXPECT_EQ(result.status, severe(expected.report));
      if (expected.unit != 0) {
        // After the system's text for the error, when there is one.
        EXPECT_NE(result.err.find("forrtl: severe (" + std::to_string(expected.report) + "): "), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("unit " + std::to_string(expected.unit) + ", "), std::string::npos) << result.err;
      } else {
        EXPECT_EQ(result.err.rfind(kBoundsReport, 0), 0u) << result.err;
      }
      break;
    case RunBehaviour::Kind::not_tried: break;
  }
}

TEST(CheckE2E, EachMistakeIsFoundWhereItStands) {
  for (const CheckCase& c : cases()) {
    SCOPED_TRACE(c.name);
    if (c.posix_only && Target::current().windows) continue;
    if (!c.faults.empty() && Target::current().faulty_program.empty()) continue;
    Inputs inputs;
    c.mistake(inputs);
    TempDir dir;
    for (const auto& [name, bytes] : files_of(inputs)) dir.write(name, bytes);
    for (const auto& [name, mode] : c.modes) chmod(dir.file(name).c_str(), mode);
    const std::map<std::string, std::string> before = snapshot(dir);

    const RunOptions how = options_for(c);
    const RunResult result = check_in(dir, how);
    EXPECT_EQ(result.status, c.status) << result.out;
    EXPECT_EQ(result.err, "");  // never a report, never a traceback
    EXPECT_LE(std::count(result.out.begin(), result.out.end(), '\n'), 60) << result.out;
    if (c.finding.empty()) {
      EXPECT_NE(result.out.find(nl() + "Findings: 0" + nl()), std::string::npos) << result.out;
    } else {
      EXPECT_NE(result.out.find(nl() + c.finding), std::string::npos) << result.out;
    }
    for (const std::string& text : c.also) EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    for (const std::string& text : c.absent) EXPECT_EQ(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    EXPECT_EQ(snapshot(dir), before) << "the check changed the directory";

    expect_run_behaves(dir, c.run, how);
    if (!c.first_table_holds.empty()) {
      EXPECT_NE(dir.read("FROM1.TXT").value_or("").find(c.first_table_holds), std::string::npos) << c.first_table_holds;
    }
  }
}

TEST(CheckE2E, BundledExampleChecksClean) {
  TempDir dir;
  for (const char* name : {"TRANSF.RIV", "RF.TXT", "TRANSF.WEL"}) dir.write(name, example_file(name));
  const std::map<std::string, std::string> before = snapshot(dir);
  const RunResult result = check_in(dir);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The report after its first line, which names the directory.
  const std::size_t first_line_end = result.out.find(nl());
  ASSERT_NE(first_line_end, std::string::npos);
  std::string expected = example_file("expected/check.txt");
  if (Target::current().windows) expected = with_crlf(expected);
  EXPECT_EQ(result.out.substr(first_line_end + nl().size()), expected);
  const std::string in_dir = Target::current().full_path(dir.path(), "X");  // the directory, a separator, X
  EXPECT_EQ(result.out.substr(0, first_line_end), "KELDORAN input check of " + in_dir.substr(0, in_dir.size() - 2));
  EXPECT_EQ(snapshot(dir), before);
}

TEST(CheckE2E, OneFindingPerKindWithItsPlacesAndEveryPlaceOnRequest) {
  // An empty first cell in every record of set 2: 450 null values.
  TempDir dir;
  const QuarterRun run = clean_run();
  const std::string rf = rf_file(2, [&](int s, int p) {
    const std::vector<std::string> values = run.values(s, p);
    if (s == 0) return rf_record(p, values);
    return "RF,1,1," + std::to_string(p) + ",," + values[1] + "," + values[2] + "\r\n";
  });
  dir.write("TRANSF.RIV", run.riv());
  dir.write("RF.TXT", rf);
  dir.write("TRANSF.WEL", "2\r\n");
  const RunResult brief = check_in(dir);
  EXPECT_EQ(brief.status, 1);
  EXPECT_NE(brief.out.find(nl() + "warning  RF.TXT, line 451, column 10: \",\"" + nl()), std::string::npos) << brief.out;
  EXPECT_NE(brief.out.find("450 places in all; the next:" + nl()), std::string::npos) << brief.out;
  EXPECT_NE(brief.out.find("line 454, column 10"), std::string::npos);
  EXPECT_EQ(brief.out.find("line 455, column 10"), std::string::npos);
  EXPECT_LE(std::count(brief.out.begin(), brief.out.end(), '\n'), 60);

  RunOptions options;
  options.arguments = {"--check", "--all-positions"};
  const RunResult every = run_in(dir, options);
  EXPECT_EQ(every.status, 1);
  EXPECT_NE(every.out.find("line 900, column 12: \",\"" + nl()), std::string::npos);
  EXPECT_EQ(std::count(every.out.begin(), every.out.end(), '\n') - std::count(brief.out.begin(), brief.out.end(), '\n'),
            449 - 3 - 1);  // every other place, without the hint to ask for them
}

// A check whose report cannot be written says so by its exit status, 3,
// which no finding gives; the JSON report ends the same way.
TEST(CheckE2E, AReportThatCannotBeWrittenEndsWithStatus3) {
  // wine gives a program whose standard output is closed a console of its own.
  if (Target::current().windows) GTEST_SKIP() << "standard output cannot be closed under wine";
  TempDir dir;
  for (const char* name : {"TRANSF.RIV", "RF.TXT", "TRANSF.WEL"}) dir.write(name, example_file(name));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--check"}, std::vector<std::string>{"--check", "--format", "json"}}) {
    RunOptions options;
    options.arguments = arguments;
    options.close_stdout = true;
    const RunResult result = run_in(dir, options);
    EXPECT_EQ(result.status, 3) << arguments.back();
    EXPECT_EQ(result.err, "");
  }
}

TEST(CheckE2E, WordsBesideTheOptionAreIgnored) {
  // "--check" with a word that is no option checks; the word alone runs.
  TempDir dir;
  const QuarterRun run = clean_run();
  dir.write("TRANSF.RIV", run.riv());
  dir.write("RF.TXT", run.rf_text(2));
  dir.write("TRANSF.WEL", "2\r\n");
  RunOptions options;
  options.arguments = {"--check", "x"};
  RunResult result = run_in(dir, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.rfind("KELDORAN input check of ", 0), 0u) << result.out;
  EXPECT_FALSE(dir.read("TO.TXT").has_value());
  options.arguments = {"check"};
  result = run_in(dir, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kDoneMessage);
  EXPECT_EQ(dir.read("TO.TXT"), run.table(1));
}

}  // namespace
}  // namespace keldoran::e2e
