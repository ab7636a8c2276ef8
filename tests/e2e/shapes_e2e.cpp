// End-to-end cases of models of other shapes, run with --periods, --cells
// and --reaches: every table value must be the single-precision sum of its
// reach's cells in cell order, printed in the table's field; reach 0 is in
// no reach; a count or reach beyond what the options allow stops the run.
// The expected tables are worked out here, apart from the program: the sums
// with float additions in cell order, the fields from the exact decimal
// digits of each sum.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <unordered_map>

#include <gtest/gtest.h>

#include "../support/exact_reference.h"
#include "harness.h"
#include "tabulation_fixtures.h"

namespace keldoran::e2e::tab {
namespace {

// The 12-column field of a float: four significant digits, rounded to
// nearest with ties to even, from the value's exact decimal expansion.
std::string field_of(float value) {
  static std::unordered_map<std::uint32_t, std::string> known;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  if (auto found = known.find(bits); found != known.end()) return found->second;
  std::string text = "  0.0000E+00";
  if (value != 0.0f) {
    const reference::Digits d = reference::decimal_digits(value, 4);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    text = std::string(value < 0 ? " -0." : "  0.") + d.digits + "E" + exponent;
  }
  known.emplace(bits, text);
  return text;
}

// A model of any shape. RF values are whole 64ths, exact in single precision
// and in the decimal text, so the only rounding is the sums'; they are large
// enough that the sums do round.
struct Model {
  int periods = 1;
  int cells = 1;
  int sets = 2;  // RF sets written and read: 2, 3 or 4
  std::function<int(int cell)> reach;
  bool commas = false;  // comma-separated records instead of blank-separated ones
  // Null values: a cell's value taken from the set before (0 in the first).
  std::function<bool(int set, int period, int cell)> null = [](int, int, int) { return false; };
  // A slash before this cell of the record (0: none): it and the cells after
  // it are taken from the set before, as null values are.
  std::function<int(int set, int period)> slash_from = [](int, int) { return 0; };
  int per_line = 0;  // values to a line, blank-separated records only; 0: all on one

  bool unwritten(int set, int period, int cell) const {
    const int slash = slash_from(set, period);
    return null(set, period, cell) || (slash > 0 && cell >= slash);
  }

  static std::int64_t sixty_fourths(int set, int period, int cell) {
    std::uint64_t h = static_cast<std::uint64_t>(set) * 1000003u + static_cast<std::uint64_t>(period) * 7919u +
                      static_cast<std::uint64_t>(cell) * 104729u;
    h ^= h >> 13;
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return static_cast<std::int64_t>(h % 200001u) - 100000;
  }

  // The value a run takes: the text's, or for a null the set before's.
  float value(int set, int period, int cell) const {
    for (; set >= 0; --set) {
      if (!unwritten(set, period, cell)) return static_cast<float>(sixty_fourths(set, period, cell)) / 64.0f;
    }
    return 0.0f;
  }

  static std::string text(std::int64_t n, int cell) {
    char buffer[40];
    const double v = static_cast<double>(n) / 64.0;
    // Model output's exponent form for some cells, plain decimals for others.
    std::snprintf(buffer, sizeof buffer, cell % 3 == 0 ? "%.9E" : "%.6f", v);
    return buffer;
  }

  std::string riv() const {
    std::string bytes = std::to_string(cells) + " 10 0\r\n";
    for (int c = 1; c <= cells; ++c) bytes += "1 " + std::to_string(c) + " 7 12.5 " + std::to_string(reach(c)) + "\r\n";
    return bytes;
  }

  std::string rf() const {
    std::string bytes;
    const char* separator = commas ? "," : " ";
    for (int s = 0; s < sets; ++s) {
      for (int p = 1; p <= periods; ++p) {
        bytes += commas ? "RF,1,1," : "RF 1 1 ";
        bytes += std::to_string(p);
        bool after_null = false;
        const int slash = slash_from(s, p);
        for (int c = 1; c <= cells; ++c) {
          if (c == slash) {
            bytes += commas ? ",/" : " /";
            break;
          }
          if (!commas && per_line > 0 && c % per_line == 0) bytes += "\r\n";
          const bool is_null = null(s, p, c);
          if (!is_null) {
            bytes += separator;
            bytes += text(sixty_fourths(s, p, c), c);
          } else if (commas) {
            // An empty field; at the end of the record it needs a comma of
            // its own after the one that closes the value before it.
            bytes += c == cells ? ",," : ",";
          } else {
            // After a value a comma only closes it; the next one is the null.
            bytes += after_null ? "," : ",,";
          }
          after_null = is_null;
        }
        bytes += "\r\n";
      }
    }
    return bytes;
  }

  int max_reach() const {
    int result = reach(1);
    for (int c = 2; c <= cells; ++c) result = std::max(result, reach(c));
    return result;
  }

  // The table of one set: sums in cell order, reach 0 counted nowhere.
  std::string table(int set) const {
    const int columns = std::max(max_reach(), 0);
    std::string bytes;
    std::vector<float> totals;
    for (int p = 1; p <= periods; ++p) {
      totals.assign(static_cast<std::size_t>(columns) + 1, 0.0f);
      for (int c = 1; c <= cells; ++c) {
        float& total = totals[static_cast<std::size_t>(reach(c))];
        total = total + value(set, p, c);
      }
      if (columns == 0) bytes += "\r\n";
      for (int r = 1; r <= columns; ++r) {
        bytes += field_of(totals[static_cast<std::size_t>(r)]);
        if (r % 20 == 0 || r == columns) bytes += "\r\n";
      }
    }
    return bytes;
  }

  std::string zeros() const {
    std::string record;
    const int columns = std::max(max_reach(), 0);
    for (int r = 1; r <= columns; ++r) record += kZeroField + (r % 20 == 0 || r == columns ? "\r\n" : "");
    if (columns == 0) record = "\r\n";
    return repeat(record, periods);
  }

  FileMap tables() const {
    return outputs(table(0), sets >= 3 ? table(1) : zeros(), sets == 4 ? table(2) : zeros(), table(sets - 1));
  }
};

std::vector<std::string> shape_arguments(const Model& m, const std::vector<std::string>& more = {}) {
  std::vector<std::string> arguments = {"--periods", std::to_string(m.periods)};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

Case model_case(const std::string& name, const Model& m, const std::vector<std::string>& arguments) {
  Case c = input_case(name, m.riv(), m.rf(), std::to_string(m.sets) + "\r\n");
  c.arguments = arguments;
  c.out = kDoneMessage;
  c.after = m.tables();
  return c;
}

TEST(ShapesE2E, TablesAreTheSumsInCellOrderWhateverTheShape) {
  struct Shaped {
    std::string name;
    Model model;
    std::vector<std::string> more;  // options besides --periods
  };
  const Shaped shapes[] = {
      {"one period", {1, 5, 2, [](int c) { return std::vector<int>{2, 1, 2, 3, 1}[c - 1]; }}, {}},
      {"3000 periods", {3000, 3, 3, [](int c) { return c == 2 ? 2 : 1; }}, {}},
      {"30000 cells, commas", {3, 30000, 2, [](int c) { return 1 + (c / 1000) % 7; }, true}, {"--cells", "30000"}},
      {"500 reaches", {4, 1200, 4, [](int c) { return (c * 7) % 500 + 1; }}, {"--reaches", "500", "--cells", "1200"}},
      {"37 reaches and reach 0", {6, 80, 2, [](int c) { return c % 38; }}, {"--reaches", "37", "--cells", "80"}},
      {"reach 0 first", {2, 4, 3, [](int c) { return std::vector<int>{0, 3, 0, 5}[c - 1]; }}, {"--reaches", "5"}},
      {"every cell in reach 0", {3, 2, 2, [](int) { return 0; }}, {"--reaches", "4"}},
      {"room for more cells than there are", {450, 10, 2, [](int c) { return c % 4 + 1; }}, {"--cells", "5000"}},
  };
  for (const Shaped& s : shapes) check_case(model_case(s.name, s.model, shape_arguments(s.model, s.more)));
}

// An RF.TXT of 64 MB or more is read by as many threads as --threads allows:
// the tables are those of one thread, the sums in cell order, with null
// values and slashes that take values from the sets before, in records spelt
// with commas on one line or blanks over several lines (where a piece starts
// in the middle of a record); the budget's sums are one thread's too, and a
// faulty value far into the file is reported as one thread reports it.
// The runs are few: each reads some 80 MB.
TEST(ShapesE2E, ALargeModelReadByMoreThreadsGivesTheSameTables) {
  for (const bool commas : {true, false}) {
    Model m{70, 20000, 4, [](int c) { return 1 + c / 700; }, commas};
    m.null = [](int, int p, int c) { return p % 9 == 4 && c % 5 == 0; };
    m.slash_from = [](int s, int p) { return (p + s) % 13 == 6 ? 15000 : 0; };
    m.per_line = 10;
    const std::string spelling = commas ? "commas" : "blanks, ten to a line";
    const std::vector<std::string> shape = shape_arguments(m, {"--cells", "20000", "--reaches", "29"});
    const Case one = model_case("large model, " + spelling, m, shape);
    ASSERT_GT(one.files.at("RF.TXT").size(), std::size_t{64} << 20);
    const std::vector<std::string> thread_counts = commas ? std::vector<std::string>{"1", "2", "3"}
                                                          : std::vector<std::string>{"2"};
    for (const std::string& threads : thread_counts) {
      Case c = one;
      c.name += ", --threads " + threads;
      c.arguments.insert(c.arguments.end(), {"--threads", threads});
      check_case(c);
    }
    // The same runs with --budget, or with a faulty value in the last
    // quarter of the file; each pair in one folder, so that a report names
    // the same file.
    Case other = one;
    std::vector<std::string> more = {"--budget"};
    if (!commas) {
      std::string& rf = other.files.at("RF.TXT");
      std::size_t at = rf.find("\r\nRF", rf.size() * 3 / 4) + 2;
      for (int field = 0; field < 4; ++field) at = rf.find(' ', at) + 1;
      rf.insert(at, "1.5.5 ");
      more.clear();
    }
    TempDir dir;
    for (const auto& [name, bytes] : other.files) dir.write(name, bytes);
    std::optional<RunResult> first;
    std::optional<std::string> first_budget;
    for (const char* threads : {"1", "2"}) {
      RunOptions options;
      options.arguments = shape;
      options.arguments.insert(options.arguments.end(), more.begin(), more.end());
      options.arguments.insert(options.arguments.end(), {"--threads", threads});
      const RunResult run = run_in(dir, options);
      EXPECT_EQ(run.status != 0, !commas) << spelling << run.err;
      if (!first) first = run;
      EXPECT_EQ(run.status, first->status) << spelling;
      EXPECT_EQ(run.out, first->out) << spelling;
      EXPECT_EQ(run.err, first->err) << spelling;
      if (commas) {
        if (!first_budget) first_budget = dir.read("BUDGET.CSV");
        EXPECT_EQ(dir.read("BUDGET.CSV"), first_budget) << spelling;
      }
    }
  }
}

// Without --reaches the reach rule is the plain run's: reaches 21 to 50 get
// their message and are summed.
TEST(ShapesE2E, OtherPeriodsKeepThePlainReachRule) {
  const Model m{7, 3, 2, [](int c) { return c == 1 ? 25 : 3; }};
  Case c = model_case("reach 25, 7 periods", m, shape_arguments(m));
  c.out = kReachMessage + kDoneMessage;
  check_case(c);
}

// The --periods option alone reads exactly that many records per set: the
// plain run's 450 would find these files short.
TEST(ShapesE2E, CountsAndReachesBeyondTheOptionsStopTheRun) {
  const std::string wel = "2\r\n";
  const std::string rf = "not read\r\n";
  struct Stop {
    std::string name;
    std::vector<std::string> arguments;
    std::string riv;
    std::string out;
    std::string note;  // the line before the report
  };
  const Stop stops[] = {
      {"more cells than --cells", {"--cells", "2500"}, "2600 0 0\r\n", " ERROR - NUMBER OF RIVER CELLS NOT BETWEEN 1 - 2500\r\n", ""},
      {"reach above --reaches",
       {"--reaches", "10"},
       "3 0 0\r\n1 1 1 0.5 10\r\n1 1 2 0.5 0\r\n1 1 3 0.5 11\r\n",
       "",
       "forrtl: TRANSF.RIV, line 4: reach 11 is not between 0 and 10 (--reaches 10); no table is written\n"},
      {"negative reach on the line after its cell's first values",
       {"--reaches", "10", "--periods", "3"},
       "2 0 0\r\n1 1 1 0.5 4\r\n1 1 2\r\n0.5 -1\r\n",
       "",
       "forrtl: TRANSF.RIV, line 4: reach -1 is not between 0 and 10 (--reaches 10); no table is written\n"},
  };
  for (const Stop& s : stops) {
    Case c = input_case(s.name, s.riv, rf, wel);
    c.arguments = s.arguments;
    c.out = s.out;
    c.err = ErrorExpectation::report(s.note + kBoundsReport);
    c.status = severe(161);
    c.after = empty_outputs();
    check_case(c);
  }
}

TEST(ShapesE2E, CellCountMessageNamesTheCellsAllowed) {
  const std::string rf = repeat("RF 1 1 1\r\nRF 1 1 2\r\n", 2);
  Case c = input_case("no cells, --cells 2500", "0 0 0\r\n", rf, "2\r\n");
  c.arguments = {"--cells", "2500", "--periods", "2"};
  c.out = " ERROR - NUMBER OF RIVER CELLS NOT BETWEEN 1 - 2500\r\n" + kDoneMessage;
  c.after = outputs("\r\n\r\n", "\r\n\r\n", "\r\n\r\n", "\r\n\r\n");
  check_case(c);
}

// keldoran --check with the shape options checks against them; without
// them, inputs of another shape are named as such, with the options that
// fit them. A check touches no file, prints nothing on the diagnostic
// stream, and with the options it names the check is clean and the run
// gives the tables.
TEST(ShapesE2E, CheckNamesTheOptionsTheInputsNeed) {
  struct Checked {
    std::string name;
    Model model;
    std::vector<std::string> given;  // besides --check
    int status;
    std::vector<std::string> says;   // in the report
    std::vector<std::string> fits;   // the options the report names, if any
  };
  const auto two_reaches = [](int c) { return c % 2 + 1; };
  const Checked cases[] = {
      {"sets of 365 periods", {365, 4, 2, two_reaches}, {}, 2,
       {"RF.TXT seems to hold sets of 365 periods: run with --periods 365",
        "These inputs look like a model of another shape: run with --periods 365"},
       {"--periods", "365"}},
      {"sets of 1000 periods", {1000, 3, 2, two_reaches}, {}, 1,
       {"the period numbers go on past 450", "RF.TXT seems to hold sets of 1000 periods: run with --periods 1000"},
       {"--periods", "1000"}},
      {"37 reaches", {450, 40, 2, [](int c) { return c % 37 + 1; }}, {}, 0,
       {"run with --reaches 37 to go without the messages"}, {"--reaches", "37"}},
      {"reach 0 for no reach", {450, 6, 3, [](int c) { return c % 3; }}, {}, 2,
       {"if reach 0 means a cell in no reach, run with --reaches 2"}, {"--reaches", "2"}},
      {"more cells than the store", {3, 900, 2, two_reaches}, {"--periods", "3"}, 2,
       {"if the model has 900 river cells, run with --cells 900", "run with --periods 3 --cells 900"},
       {"--periods", "3", "--cells", "900"}},
      {"a reach above --reaches", {3, 5, 2, [](int c) { return c; }}, {"--periods", "3", "--reaches", "4"}, 2,
       {"cell 5 names reach 5, outside 0 to 4 (--reaches 4): a run stops at this cell",
        "  forrtl: TRANSF.RIV, line 6: reach 5 is not between 0 and 4 (--reaches 4); no table is written"},
       {}},
      // One check finds the whole shape: it reads on past the cell count
      // and the reaches as if their options were given.
      {"30 periods, 900 cells and 37 reaches at once", {30, 900, 2, [](int c) { return c % 37 + 1; }}, {}, 2,
       {"if the model has 900 river cells, run with --cells 900",
        "Checked as if run with --periods 30 --cells 900 --reaches 37",
        "run with --periods 30 --cells 900 --reaches 37"},
       {"--periods", "30", "--cells", "900", "--reaches", "37"}},
      {"60 reaches in sets of 30 periods", {30, 120, 2, [](int c) { return c % 60 + 1; }}, {}, 2,
       {"run with --periods 30 --reaches 60"}, {"--periods", "30", "--reaches", "60"}},
      {"the shape given fits", {365, 4, 2, [](int c) { return c % 3; }}, {"--periods", "365", "--reaches", "2"}, 0,
       {"Shape       sets of 365 periods, up to 800 cells, reaches 0 to 2",
        "reach 0: 1 cell in no reach, not counted in any table"},
       {}},
  };
  for (const Checked& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("TRANSF.RIV", c.model.riv());
    dir.write("RF.TXT", c.model.rf());
    dir.write("TRANSF.WEL", std::to_string(c.model.sets) + "\r\n");
    const std::vector<std::string> before = dir.names();
    RunOptions options;
    options.arguments = {"--check"};
    options.arguments.insert(options.arguments.end(), c.given.begin(), c.given.end());
    const RunResult checked = run_in(dir, options);
    EXPECT_EQ(checked.status, c.status) << checked.out;
    EXPECT_EQ(checked.err, "");
    for (const std::string& text : c.says) EXPECT_NE(checked.out.find(text), std::string::npos) << text << "\n" << checked.out;
    EXPECT_EQ(dir.names(), before);
    if (c.fits.empty()) continue;
    options.arguments = {"--check"};
    options.arguments.insert(options.arguments.end(), c.fits.begin(), c.fits.end());
    const RunResult fitted = run_in(dir, options);
    EXPECT_EQ(fitted.status, 0) << fitted.out;
    EXPECT_EQ(fitted.out.find("another shape"), std::string::npos) << fitted.out;
    check_case(model_case(c.name + ", run with the options named", c.model, c.fits));
  }
}

// Past a stop that an option lifts, the check reads the rest as if the
// option were given: a no-data value in RF.TXT is found beside the cell
// count, and a run with the options named sums it, as the check says.
TEST(ShapesE2E, OneCheckReadsPastAShapeStop) {
  const Model m{30, 900, 2, [](int c) { return c % 37 + 1; }};
  std::string rf = m.rf();
  const std::size_t line = rf.find("RF 1 1 20 ");
  const std::size_t value = rf.find(' ', line + 10);
  rf.replace(value + 1, rf.find(' ', value + 1) - value - 1, "1.0E+30");
  TempDir dir;
  dir.write("TRANSF.RIV", m.riv());
  dir.write("RF.TXT", rf);
  dir.write("TRANSF.WEL", "2\r\n");
  RunOptions options;
  options.arguments = {"--check"};
  const RunResult checked = run_in(dir, options);
  EXPECT_EQ(checked.status, 2) << checked.out;
  for (const char* text : {"stop     TRANSF.RIV, line 1, column 1: \"900\"", "warning  RF.TXT, line 20, column 22: \"1.0E+30\"",
                           "(check them so first: keldoran --check --periods 30 --cells 900 --reaches 37)"}) {
    EXPECT_NE(checked.out.find(text), std::string::npos) << text << "\n" << checked.out;
  }
  EXPECT_EQ(checked.out.find("not checked"), std::string::npos) << checked.out;
  options.arguments = {"--periods", "30", "--cells", "900", "--reaches", "37"};
  const RunResult run = run_in(dir, options);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find(kDoneMessage), std::string::npos);
  EXPECT_NE(dir.read("FROM1.TXT").value_or("").find("0.1000E+31"), std::string::npos);
}

// Null values across four sets of a model far larger than the plain run's
// store: a null keeps the set before's value, through a chain of sets down
// to zero in the first. Read from a file, the run keeps one period at a time
// and reads the earlier sets' records again; read from a pipe, it keeps
// every value. Both must give the same tables.
Model model_with_nulls() {
  Model m{20, 8000, 4, [](int c) { return 1 + c / 1500; }};
  m.null = [](int set, int period, int cell) {
    if (set == 0) return (cell + period) % 11 == 0;
    if (cell % 5 == 0) return true;  // a chain down to the first set
    return (cell * 31 + period * 7 + set) % 13 == 0 || cell == 8000;
  };
  return m;
}

TEST(ShapesE2E, NullValuesAcrossSetsOfALargeModel) {
  const Model m = model_with_nulls();
  check_case(model_case("nulls, 8000 cells", m, shape_arguments(m, {"--cells", "8000"})));
}

TEST(ShapesE2E, NullValuesAcrossSetsOfALargeModelReadFromAPipe) {
  const Model m = model_with_nulls();
  const std::string rf = m.rf();
  TempDir dir;
  dir.write("TRANSF.RIV", m.riv());
  dir.write("TRANSF.WEL", "4\r\n");
  ASSERT_EQ(mkfifo(dir.file("RF.TXT").c_str(), 0666), 0);
  RunOptions options;
  options.arguments = shape_arguments(m, {"--cells", "8000"});
  RunningProgram program(dir, options);
  const int fifo = open(dir.file("RF.TXT").c_str(), O_WRONLY);
  ASSERT_GE(fifo, 0);
  for (std::size_t written = 0; written < rf.size();) {
    const ssize_t put = write(fifo, rf.data() + written, rf.size() - written);
    ASSERT_GT(put, 0);
    written += static_cast<std::size_t>(put);
  }
  close(fifo);
  const RunResult result = program.wait();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kDoneMessage);
  EXPECT_EQ(result.err, "");
  for (const auto& [name, bytes] : m.tables()) EXPECT_EQ(dir.read(name), bytes) << name;
}

}  // namespace
}  // namespace keldoran::e2e::tab
