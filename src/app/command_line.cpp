#include "app/command_line.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/platform.h"

#ifndef KELDORAN_VERSION
#error "KELDORAN_VERSION comes from the build: project(keldoran VERSION ...)"
#endif

namespace keldoran::app {
namespace {

// The usage text, one entry per line.
constexpr const char* usage_lines[] = {
    "Usage: keldoran",
    "       keldoran [--budget] [--periods N] [--cells N] [--reaches N] [--threads N]",
    "       keldoran --check [--all-positions] [--periods N] [--cells N] [--reaches N]",
    "       keldoran --version | --help",
    "",
    "Run in a model's folder, keldoran reads TRANSF.RIV, RF.TXT and TRANSF.WEL",
    "there and writes the per-reach tables FROM1.TXT, FROM2.TXT, FROM3.TXT and",
    "TO.TXT beside them. Console messages go to standard output, run-time",
    "reports to standard error; the exit status is 0 after a complete run.",
    "",
    "Options:",
    "  --budget     also write BUDGET.CSV beside the tables: per table, period",
    "               and reach the sums of the positive (in) and negative (out)",
    "               RF values, the table's total (net) and the reach's cells,",
    "               every value at full single precision",
    "  --check      read the inputs as a run would, write nothing, and report",
    "               where they go wrong (exit 0: clean, 1: warnings, 2: a run",
    "               would stop)",
    "  --all-positions",
    "               with --check: list every place of each finding, not",
    "               the first few",
    "  --periods N  every RF set holds N records, one per period, and every",
    "               table N statements (1 to 100000; without it 450)",
    "  --cells N    TRANSF.RIV may hold up to N river cells (1 to 100000000;",
    "               without it 800)",
    "  --reaches N  reaches 1 to N are valid; a cell of reach 0 is in no reach",
    "               and is not counted; any other reach stops the run before",
    "               a table is written (1 to 100000; without it reaches 1 to",
    "               20 are valid and 21 to 50 are summed with a message)",
    "  --threads N  read an RF.TXT of 64 MB or more with up to N threads at",
    "               once (1 to 64; without it one per processor); the tables",
    "               are the same whatever N is",
    "  --version    print the version and exit",
    "  --help       print this text and exit",
    "",
    "Reaches (50 without --reaches) times periods may be at most 50000000.",
    "An option the program does not know, one given twice, or a number out of",
    "its range ends the program with exit status 2 before any file is touched;",
    "arguments that do not begin with '-' are ignored.",
    "",
    "Manual: `man keldoran` on Linux; README.txt beside keldoran.exe on Windows.",
};

bool write_line(platform::File file, const std::string& text) {
  const std::string line = text + platform::text_line_end();
  return platform::write_bytes(file, line.data(), line.size()).os_error == 0;
}

// Each option at most once.
struct Seen {
  bool check = false, all_positions = false, version = false, help = false, budget = false, periods = false,
       cells = false, reaches = false, threads = false;
};

std::string unknown(std::string_view argument) { return "unknown option '" + std::string(argument) + "'"; }

// An option that takes a number: its name, its largest value, and where the
// number goes (a part of the model's shape, or else the run's thread count).
struct NumberOption {
  std::string_view name;
  std::int32_t largest;
  bool Seen::*seen;
  std::int32_t tabulation::RunShape::*value;
};

constexpr NumberOption number_options[] = {
    {"--periods", tabulation::max_periods, &Seen::periods, &tabulation::RunShape::periods},
    {"--cells", tabulation::max_cells, &Seen::cells, &tabulation::RunShape::cell_capacity},
    {"--reaches", tabulation::max_reaches, &Seen::reaches, &tabulation::RunShape::reaches},
    {"--threads", tabulation::max_threads, &Seen::threads, nullptr},
};

// The option's number: digits only, 1 to `largest`; 0 for anything else.
std::int32_t option_number(std::string_view text, std::int32_t largest) {
  if (text.empty() || text.size() > 10) return 0;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= largest ? static_cast<std::int32_t>(value) : 0;
}

std::string number_range(const NumberOption& option) {
  return "option '" + std::string(option.name) + "' takes a whole number from 1 to " + std::to_string(option.largest);
}

// The four tables hold every reach column for every period.
std::string shape_error(const tabulation::RunShape& shape) {
  const std::int64_t columns = shape.reaches_given() ? shape.reaches : tabulation::plain_reach_columns;
  if (columns * shape.periods <= tabulation::max_reach_periods) return {};
  return "tables of " + std::to_string(columns) + " reaches by " + std::to_string(shape.periods) +
         " periods cannot be held: reaches times periods may be at most " +
         std::to_string(tabulation::max_reach_periods);
}

}  // namespace

ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  Seen seen;
  tabulation::RunShape& shape = parsed.line.run.shape;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.empty() || argument.front() != '-') continue;  // ignored, as always
    bool* flag = nullptr;
    const NumberOption* number = nullptr;
    for (const NumberOption& option : number_options) {
      if (argument == option.name) number = &option;
    }
    if (number != nullptr) {
      flag = &(seen.*(number->seen));
    } else if (argument == "--check") {
      flag = &seen.check;
    } else if (argument == "--all-positions") {
      flag = &seen.all_positions;
    } else if (argument == "--version") {
      flag = &seen.version;
    } else if (argument == "--help") {
      flag = &seen.help;
    } else if (argument == "--budget") {
      flag = &seen.budget;
    } else {
      parsed.error = unknown(argument);
      return parsed;
    }
    if (*flag) {
      parsed.error = "option '" + std::string(argument) + "' given twice";
      return parsed;
    }
    *flag = true;
    if (number == nullptr) continue;
    if (i + 1 == argc) {
      parsed.error = number_range(*number) + ", and none was given";
      return parsed;
    }
    const std::string_view text = argv[++i];
    const std::int32_t value = option_number(text, number->largest);
    if (value == 0) {
      parsed.error = number_range(*number) + ", not '" + std::string(text) + "'";
      return parsed;
    }
    if (number->value == nullptr) {
      parsed.line.run.threads = value;
      continue;
    }
    shape.*(number->value) = value;
    shape.given = true;
  }
  if (std::string error = shape_error(shape); !error.empty()) {
    parsed.error = error;
    return parsed;
  }
  parsed.line.run.budget = seen.budget;
  if (seen.all_positions && !seen.check && !seen.help && !seen.version) {
    parsed.error = "option '--all-positions' is for --check only";
    return parsed;
  }
  parsed.line.check.all_positions = seen.all_positions;
  if (seen.help) {
    parsed.line.request = Request::help;
  } else if (seen.version) {
    parsed.line.request = Request::version;
  } else if (seen.check) {
    parsed.line.request = Request::check;
  }
  return parsed;
}

int print_version() { return write_line(platform::standard_output(), "keldoran " KELDORAN_VERSION) ? 0 : 1; }

int print_usage() {
  for (const char* line : usage_lines) {
    if (!write_line(platform::standard_output(), line)) return 1;
  }
  return 0;
}

int refuse(const std::string& error) {
  const platform::File err = platform::standard_error();
  write_line(err, "keldoran: " + error);
  for (const char* line : usage_lines) {
    if (line[0] == '\0') break;  // the synopsis alone
    write_line(err, line);
  }
  write_line(err, "Run 'keldoran --help' for the options.");
  return 2;
}

}  // namespace keldoran::app
