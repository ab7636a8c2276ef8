#include "app/command_line.h"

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
    "       keldoran --budget",
    "       keldoran --check [--all-positions] | --version | --help",
    "",
    "Run in a model's folder, keldoran reads TRANSF.RIV, RF.TXT and TRANSF.WEL",
    "there and writes the per-reach tables FROM1.TXT, FROM2.TXT, FROM3.TXT and",
    "TO.TXT beside them. Console messages go to standard output, run-time",
    "reports to standard error; the exit status is 0 after a complete run.",
    "",
    "Options:",
    "  --budget   also write BUDGET.CSV beside the tables: per table, period",
    "             and reach the sums of the positive (in) and negative (out)",
    "             RF values, the table's total (net) and the reach's cells,",
    "             every value at full single precision",
    "  --check    read the inputs as a run would, write nothing, and report",
    "             where they go wrong (exit 0: clean, 1: warnings, 2: a run",
    "             would stop)",
    "  --all-positions",
    "             with --check: list every place of each finding, not",
    "             the first few",
    "  --version  print the version and exit",
    "  --help     print this text and exit",
    "",
    "An option the program does not know ends it with exit status 2 before",
    "any file is touched; arguments that do not begin with '-' are ignored.",
    "",
    "Manual: `man keldoran` on Linux; README.txt beside keldoran.exe on Windows.",
};

bool write_line(platform::File file, const std::string& text) {
  const std::string line = text + platform::text_line_end();
  return platform::write_bytes(file, line.data(), line.size()).os_error == 0;
}

// Each option at most once.
struct Seen {
  bool check = false, all_positions = false, version = false, help = false, budget = false;
};

std::string unknown(std::string_view argument) { return "unknown option '" + std::string(argument) + "'"; }

}  // namespace

ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  Seen seen;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.empty() || argument.front() != '-') continue;  // ignored, as always
    bool* flag = nullptr;
    if (argument == "--check") {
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
