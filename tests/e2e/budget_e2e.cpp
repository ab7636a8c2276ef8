// `keldoran --budget`: the run is the plain run's, tables, messages, reports
// and exit status alike, and BUDGET.CSV beside the tables holds per table,
// period and reach the sums of the positive and of the negative RF values in
// single precision in cell order, the table's total, and the reach's cells;
// every value the shortest text that reads back as the same float. The sums
// are checked against sums made here from the model the test writes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "small_runs.h"

namespace keldoran::e2e {
namespace {

std::string line_end() { return Target::current().windows ? "\r\n" : "\n"; }

// A model written by the test: the reach of every cell, the value of every
// cell in every period of every set (a null keeps the previous set's value),
// the set count in TRANSF.WEL.
struct Model {
  std::vector<int> reaches;
  int set_count = 2;
  std::vector<std::vector<std::vector<float>>> values;  // [set][period][cell]
  std::vector<std::vector<std::vector<bool>>> nulls;     // the same, written as an empty field

  int sets() const { return set_count <= 2 ? 2 : set_count >= 4 ? 4 : 3; }
  int max_reach() const {
    int most = 0;
    for (int r : reaches) most = std::max(most, r);
    return most;
  }

  std::map<std::string, std::string> files() const {
    std::string riv = std::to_string(reaches.size()) + " 0 0\r\n";
    for (std::size_t c = 0; c < reaches.size(); ++c) {
      riv += "1 " + std::to_string(c + 1) + " 1 1.0 " + std::to_string(reaches[c]) + "\r\n";
    }
    std::string rf;
    char number[64];
    for (int s = 0; s < sets(); ++s) {
      for (int p = 0; p < 450; ++p) {
        rf += "RF,1,1," + std::to_string(p + 1);
        for (std::size_t c = 0; c < reaches.size(); ++c) {
          rf += ',';
          if (nulls[s][p][c]) continue;
          std::snprintf(number, sizeof number, "%.10g", static_cast<double>(values[s][p][c]));
          rf += number;
        }
        rf += "\r\n";
      }
    }
    return {{"TRANSF.RIV", riv}, {"RF.TXT", rf}, {"TRANSF.WEL", std::to_string(set_count) + "\r\n"}};
  }
};

// Values of k/1024 (exact in text and in single precision) over a wide range
// of magnitudes and both signs, zeros among them; a few nulls from set 2 on,
// never in the last cell (a comma at the end of a record asks for more).
Model make_model(std::vector<int> reaches, int set_count, bool with_nulls) {
  Model m;
  m.reaches = std::move(reaches);
  m.set_count = set_count;
  std::uint64_t state = 20261214;
  auto next = [&state](std::uint64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % bound;
  };
  const std::size_t cells = m.reaches.size();
  m.values.assign(4, std::vector<std::vector<float>>(450, std::vector<float>(cells)));
  m.nulls.assign(4, std::vector<std::vector<bool>>(450, std::vector<bool>(cells)));
  for (int s = 0; s < 4; ++s) {
    for (int p = 0; p < 450; ++p) {
      for (std::size_t c = 0; c < cells; ++c) {
        if (with_nulls && s > 0 && c + 1 < cells && next(7) == 0) {
          m.nulls[s][p][c] = true;
          m.values[s][p][c] = m.values[s - 1][p][c];
          continue;
        }
        const std::int64_t k = static_cast<std::int64_t>(next(1u << (4 + next(20)))) * (next(3) == 0 ? -1 : 1);
        m.values[s][p][c] = next(11) == 0 ? 0.0f : static_cast<float>(k) / 1024.0f;
      }
    }
  }
  return m;
}

struct Sums {
  float in = 0.0f, out = 0.0f, net = 0.0f;
  int cells = 0;
};

// What the budget must hold for set s, period p and reach r, summed here.
Sums expected_sums(const Model& m, int s, int p, int r) {
  Sums sums;
  for (std::size_t c = 0; c < m.reaches.size(); ++c) {
    if (m.reaches[c] != r) continue;
    const float v = m.values[s][p][c];
    if (v > 0.0f) sums.in = sums.in + v;
    if (v < 0.0f) sums.out = sums.out + v;
    sums.net = sums.net + v;
    ++sums.cells;
  }
  return sums;
}

const char* table_of_set(int set, int sets) {
  static const char* names[] = {"FROM1.TXT", "FROM2.TXT", "FROM3.TXT"};
  return set == sets ? "TO.TXT" : names[set - 1];
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size()) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The significant digits a value's text spells (no sign, point or exponent).
int significant_digits(const std::string& text) {
  std::string digits;
  for (char ch : text.substr(0, text.find('e'))) {
    if (ch >= '0' && ch <= '9') digits += ch;
  }
  digits.erase(0, digits.find_first_not_of('0'));
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return std::max<int>(1, static_cast<int>(digits.size()));
}

// The text reads back as exactly `value`, and one digit fewer would not.
void expect_shortest(const std::string& text, float value) {
  SCOPED_TRACE(text);
  const float read = std::strtof(text.c_str(), nullptr);
  EXPECT_EQ(std::memcmp(&read, &value, sizeof read), 0) << "reads back as " << read << ", not " << value;
  const int n = significant_digits(text);
  if (n < 2 || value == 0.0f) return;
  char fewer[64];
  std::snprintf(fewer, sizeof fewer, "%.*e", n - 2, static_cast<double>(value));
  EXPECT_NE(std::strtof(fewer, nullptr), value) << fewer << " would do";
}

// The table's field for a value: 4 digits, ties to even on the exact binary
// value, "0.dddd" and a two-digit exponent.
std::string table_field(float value) {
  if (value == 0.0f) return "0.0000E+00";
  char text[64];
  std::snprintf(text, sizeof text, "%.3e", static_cast<double>(std::fabs(value)));
  const int exponent = std::atoi(std::strchr(text, 'e') + 1) + 1;
  char field[64];
  std::snprintf(field, sizeof field, "%s0.%c%c%c%cE%c%02d", value < 0 ? "-" : "", text[0], text[2], text[3], text[4],
                exponent < 0 ? '-' : '+', std::abs(exponent));
  return field;
}

// The fields of a table file, by period, blanks removed.
std::vector<std::vector<std::string>> table_fields(const std::string& bytes, int max_reach) {
  const int lines_per_period = max_reach == 0 ? 1 : (max_reach + 19) / 20;
  std::vector<std::string> lines = split(bytes, "\r\n");
  std::vector<std::vector<std::string>> periods(450);
  for (int p = 0; p < 450; ++p) {
    for (int l = 0; l < lines_per_period; ++l) {
      const std::string& line = lines.at(static_cast<std::size_t>(p * lines_per_period + l));
      for (std::size_t at = 0; at < line.size(); at += 12) {
        std::string field = line.substr(at, 12);
        field.erase(0, field.find_first_not_of(' '));
        periods[static_cast<std::size_t>(p)].push_back(field);
      }
    }
  }
  return periods;
}

// Every line of BUDGET.CSV against the sums made here and the tables' fields.
void expect_budget(const TempDir& dir, const Model& m) {
  const std::string bytes = dir.read("BUDGET.CSV").value_or("(missing)");
  EXPECT_EQ(bytes.find(' '), std::string::npos) << "a blank in BUDGET.CSV";
  if (!Target::current().windows) {
    EXPECT_EQ(bytes.find('\r'), std::string::npos) << "CR in BUDGET.CSV";
  }
  std::vector<std::string> lines = split(bytes, line_end());
  ASSERT_EQ(lines.back(), "") << "the last line has no line end";
  lines.pop_back();
  ASSERT_EQ(lines.at(0), "table,set,period,reach,in,out,net,cells");
  const int sets = m.sets(), reaches = m.max_reach();
  ASSERT_EQ(lines.size(), 1u + static_cast<std::size_t>(sets) * 450 * reaches);
  std::size_t at = 1;
  for (int set = 1; set <= sets; ++set) {
    const char* table = table_of_set(set, sets);
    const auto fields = table_fields(dir.read(table).value_or(""), reaches);
    for (int p = 1; p <= 450; ++p) {
      for (int r = 1; r <= reaches; ++r) {
        const std::vector<std::string> row = split(lines[at++], ",");
        SCOPED_TRACE(lines[at - 1]);
        ASSERT_EQ(row.size(), 8u);
        const std::string key = std::string(table) + "," + std::to_string(set) + "," + std::to_string(p) + "," +
                                std::to_string(r);
        ASSERT_EQ(row[0] + "," + row[1] + "," + row[2] + "," + row[3], key);
        const Sums sums = expected_sums(m, set - 1, p - 1, r);
        expect_shortest(row[4], sums.in);
        expect_shortest(row[5], sums.out);
        expect_shortest(row[6], sums.net);
        EXPECT_EQ(row[7], std::to_string(sums.cells));
        const float in = std::strtof(row[4].c_str(), nullptr), out = std::strtof(row[5].c_str(), nullptr);
        const float net = std::strtof(row[6].c_str(), nullptr);
        EXPECT_TRUE(in >= 0.0f && out <= 0.0f);
        // in + out is net but for the roundings of the three sums.
        EXPECT_LE(std::fabs((static_cast<double>(in) + out) - net), 1.2e-7 * sums.cells * (in - out) + 1e-30);
        EXPECT_EQ(table_field(net), fields[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(r - 1)]);
      }
    }
  }
}

RunResult run_with(const TempDir& dir, const std::map<std::string, std::string>& files,
                   std::vector<std::string> arguments, const std::string& program = "",
                   std::vector<std::pair<std::string, std::string>> env = {}) {
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
  RunOptions options;
  options.env = {{no_trace, "1"}};
  options.env.insert(options.env.end(), env.begin(), env.end());
  options.arguments = std::move(arguments);
  options.program = program;
  return run_in(dir, options);
}

std::string with_paths_named(const std::string& text, const TempDir& dir) {
  // The directory as the program reports it: a drive path on Windows.
  const std::string shown = Target::current().full_path(dir.path(), "");
  std::string result = text;
  for (std::size_t at; (at = result.find(shown)) != std::string::npos;) result.replace(at, shown.size(), "{DIR}/");
  return result;
}

// A run with --budget and a plain run on the same inputs: the same messages,
// reports, exit status and files, BUDGET.CSV apart (an older one there is
// kept by a run that stops before the tables, as they are).
void expect_same_run_as_plain(const std::map<std::string, std::string>& files) {
  TempDir plain_dir, budget_dir;
  const RunResult plain = run_with(plain_dir, files, {});
  budget_dir.write("BUDGET.CSV", repeat("an older and longer line of an earlier budget\r\n", 40000));
  const RunResult budget = run_with(budget_dir, files, {"--budget"});
  EXPECT_EQ(budget.status, plain.status);
  EXPECT_EQ(budget.out, plain.out);
  EXPECT_EQ(with_paths_named(budget.err, budget_dir), with_paths_named(plain.err, plain_dir));
  for (const std::string& name : plain_dir.names()) {
    EXPECT_EQ(budget_dir.read(name), plain_dir.read(name)) << name;
  }
  std::vector<std::string> names = budget_dir.names();
  std::erase(names, "BUDGET.CSV");
  EXPECT_EQ(names, plain_dir.names());
}

struct ModelCase {
  std::string name;
  std::vector<int> reaches;
  int set_count;
  bool nulls;
};

TEST(BudgetE2E, SumsOfEveryTablePeriodAndReachAtFullPrecision) {
  const ModelCase cases[] = {
      {"two sets: FROM1 and TO", {1, 1, 2, 3, 3, 3, 2, 1}, 2, false},
      {"three sets, nulls, a reach no cell names", {2, 2, 4, 1, 4, 4, 2}, 3, true},
      {"five sets read as four, 25 reaches", {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 25, 24, 2, 2}, 5, true},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Model model = make_model(c.reaches, c.set_count, c.nulls);
    TempDir dir;
    const RunResult result = run_with(dir, model.files(), {"--budget"});
    ASSERT_EQ(result.status, 0) << result.err;
    expect_budget(dir, model);
  }
}

TEST(BudgetE2E, RunsAsThePlainRunDoes) {
  const Model model = make_model({1, 2, 2, 21, 1}, 3, true);  // reach 21: a message per cell
  std::map<std::string, std::string> mismatch = model.files();
  mismatch["RF.TXT"].replace(mismatch["RF.TXT"].find("RF,1,1,3,"), 9, "RF,1,1,7,");
  std::map<std::string, std::string> short_rf = model.files();
  short_rf["RF.TXT"].resize(short_rf["RF.TXT"].size() / 2);
  std::map<std::string, std::string> no_rf = model.files();
  no_rf.erase("RF.TXT");
  std::map<std::string, std::string> empty_wel = model.files();
  empty_wel["TRANSF.WEL"] = "";
  std::map<std::string, std::string> cut_cells = model.files();
  cut_cells["TRANSF.RIV"] = "3 0 0\r\n1 1 1 1.0 1\r\n";
  const std::map<std::string, std::string> example = {{"TRANSF.RIV", example_file("TRANSF.RIV")},
                                                      {"RF.TXT", example_file("RF.TXT")},
                                                      {"TRANSF.WEL", example_file("TRANSF.WEL")}};
  struct {
    std::string name;
    std::map<std::string, std::string> files;
    std::optional<std::string> budget;  // BUDGET.CSV after the run; "(complete)": checked by its sums
  } cases[] = {
      {"the bundled example", example, "(complete)"},
      {"a period that does not match, a reach above 20", mismatch, "(complete)"},
      {"RF.TXT ends early: the tables and the budget are never written", short_rf, ""},
      {"RF.TXT missing: BUDGET.CSV is never connected", no_rf, std::nullopt},
      {"TRANSF.WEL empty", empty_wel, ""},
      {"TRANSF.RIV cut short", cut_cells, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same_run_as_plain(c.files);
  }
  // The contents, where the run went through.
  TempDir dir;
  run_with(dir, mismatch, {"--budget"});
  expect_budget(dir, model);
  TempDir stopped;
  stopped.write("BUDGET.CSV", "old\n");
  run_with(stopped, no_rf, {"--budget"});
  EXPECT_EQ(stopped.read("BUDGET.CSV"), "old\n");
  for (const auto& c : cases) {
    if (c.budget == "(complete)") continue;
    SCOPED_TRACE(c.name);
    TempDir fresh;
    run_with(fresh, c.files, {"--budget"});
    EXPECT_EQ(fresh.read("BUDGET.CSV"), c.budget);
  }
}

TEST(BudgetE2E, NoCellsGiveTheHeaderAlone) {
  TempDir dir;
  const RunResult result = run_with(dir, {{"TRANSF.RIV", "0 0 0\r\n"}, {"RF.TXT", repeat("RF 1 1 1\r\n", 900)},
                                          {"TRANSF.WEL", "2\r\n"}}, {"--budget"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(dir.read("BUDGET.CSV"), "table,set,period,reach,in,out,net,cells" + line_end());
}

// The test build fails the budget's fourth write after half of it: the
// budget is written in chunks of whole lines (each at the line that brings
// it to 64 KiB), and the file keeps the first three of them and the whole
// lines of the half that reached it, with the tables' report for unit 15.
TEST(BudgetE2E, WriteThatFailsIsCutBackToWholeLines) {
  const Target& target = Target::current();
  if (target.faulty_program.empty()) GTEST_SKIP() << "no test build of this program was named";
  std::string riv = "20 0 0\r\n", rf, complete = "table,set,period,reach,in,out,net,cells" + line_end();
  for (int cell = 1; cell <= 20; ++cell) riv += "1 1 1 1.0 " + std::to_string(cell) + "\r\n";
  for (int set = 1; set <= 2; ++set) {
    for (int p = 1; p <= 450; ++p) {
      rf += "RF 1 1 " + std::to_string(p) + repeat(" 1.5", 20) + "\r\n";
      for (int r = 1; r <= 20; ++r) {
        complete += std::string(set == 1 ? "FROM1.TXT,1," : "TO.TXT,2,") + std::to_string(p) + "," +
                    std::to_string(r) + ",1.5,0,1.5,1" + line_end();
      }
    }
  }
  const std::map<std::string, std::string> files = {{"TRANSF.RIV", riv}, {"RF.TXT", rf}, {"TRANSF.WEL", "2\r\n"}};
  TempDir traced;
  run_with(traced, files, {"--budget"}, target.faulty_program, {{"KELDORAN_FAULT_TRACE", "trace.txt"}});
  const std::vector<TracedWrite> writes = traced_writes(traced.read("trace.txt").value_or(""), "BUDGET.CSV");
  ASSERT_GT(writes.size(), 4u);
  // The chunks: each write but the last ends at the first line end at which
  // 64 KiB or more are gathered.
  std::size_t offset = 0;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const std::size_t end = offset + writes[i].bytes;
    ASSERT_LE(end, complete.size());
    EXPECT_EQ(complete[end - 1], '\n') << "write " << i;
    if (i + 1 < writes.size()) {
      const std::size_t last_line = complete.rfind('\n', end - 2) + 1;
      EXPECT_GE(end - offset, 65536u) << "write " << i;
      EXPECT_LT(last_line - offset, 65536u) << "write " << i;
    }
    offset = end;
  }
  EXPECT_EQ(offset, complete.size());
  const std::size_t reached = writes[0].bytes + writes[1].bytes + writes[2].bytes + writes[3].bytes / 2;

  TempDir dir;
  dir.write("BUDGET.CSV", repeat("an older line\n", 100000));
  const RunResult result = run_with(dir, files, {"--budget"}, target.faulty_program,
                                    {{"KELDORAN_FAULTS", "write:" + std::to_string(writes[3].number) + ":no_space"}});
  const std::string platform_text = target.windows ? "Disk full." : "No space left on device";
  EXPECT_EQ(result.status, 38);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, expand_paths("forrtl: " + platform_text + "\n" +
                                         unit_report(38, "error during write", 15, "BUDGET.CSV"),
                                     dir.path()));
  EXPECT_EQ(dir.read("BUDGET.CSV"), complete.substr(0, complete.rfind('\n', reached - 1) + 1));
  EXPECT_EQ(dir.read("FROM1.TXT"), repeat(repeat("  0.1500E+01", 20) + "\r\n", 450));
}

}  // namespace
}  // namespace keldoran::e2e
