// Every option of the program, declared once. The parser takes names,
// arguments and ranges from this table and `--help` prints it; the build
// writes the manual page's SYNOPSIS and OPTIONS and the Windows README.txt's
// option list from the same lines (cmake/option_docs.cmake), so the four
// cannot say different things.
//
// cmake/option_docs.cmake reads this file as text: keep each declaration and
// each usage line on one line of its own, in the form of those below, and
// write no double quote inside a help text. A test compares `--help` with
// the manual page and README.txt, so a line the build could not read fails
// there.
#pragma once

#include <cstdint>
#include <string_view>

#include "tabulation/run_options.h"

namespace keldoran::app {

// What an option does; the parser's switch turns each into its effect.
enum class Option { budget, check, all_positions, format, periods, cells, reaches, threads, version, help };

struct OptionDeclaration {
  Option option;
  std::string_view name;      // as typed: "--periods"
  std::string_view argument;  // what it takes: "" nothing, "N" a whole number
  std::int32_t least;         // a whole number's range, printed after the help;
  std::int32_t largest;       // 0 and 0 for an argument that is no number
  std::string_view help;      // one line; the printers wrap it
};

// clang-format off
// option                 name               argument least largest help
inline constexpr OptionDeclaration option_table[] = {
    {Option::budget,        "--budget",        "", 0, 0, "also write BUDGET.CSV beside the tables: per table, period and reach the sums of the positive (in) and negative (out) RF values, the table's total (net) and the reach's cells, every value at full single precision"},
    {Option::check,         "--check",         "", 0, 0, "read the inputs as a run would, write nothing, and report where they go wrong (exit 0: clean, 1: warnings, 2: a run would stop, 3: the check itself failed)"},
    {Option::all_positions, "--all-positions", "", 0, 0, "with --check: list every place of each finding, not the first few"},
    {Option::format,        "--format",        "FORMAT", 0, 0, "with --check: write the report as text (the default) or as one JSON document for scripts (json)"},
    {Option::periods,       "--periods",       "N", 1, 100000, "every RF set holds N records, one per period, and every table N statements; without it 450"},
    {Option::cells,         "--cells",         "N", 1, 100000000, "TRANSF.RIV may hold up to N river cells; without it 800"},
    {Option::reaches,       "--reaches",       "N", 1, 100000, "reaches 1 to N are valid; a cell of reach 0 is in no reach and is not counted; any other reach stops the run before a table is written; without it reaches 1 to 20 are valid and 21 to 50 are summed with a message"},
    {Option::threads,       "--threads",       "N", 1, 64, "read an RF.TXT of 64 MB or more, in a run given the model's shape, with up to N threads at once; the tables are the same whatever N is; without it one per processor"},
    {Option::version,       "--version",       "", 0, 0, "print the version and exit"},
    {Option::help,          "--help",          "", 0, 0, "print the usage and the options, and exit"},
};

// The synopsis: one way of calling the program to a line.
inline constexpr std::string_view usage_lines[] = {
    "keldoran",
    "keldoran [--budget] [--periods N] [--cells N] [--reaches N] [--threads N]",
    "keldoran --check [--all-positions] [--format FORMAT] [--periods N] [--cells N] [--reaches N]",
    "keldoran --version | --help",
};
// clang-format on

// The declaration of an option (every option has one).
constexpr const OptionDeclaration& declaration_of(Option option) {
  for (const OptionDeclaration& declaration : option_table) {
    if (declaration.option == option) return declaration;
  }
  return option_table[0];  // not reached: the asserts below use every shape option
}

// The shape options' ranges are the limits the run is built for.
static_assert(declaration_of(Option::periods).largest == tabulation::max_periods);
static_assert(declaration_of(Option::cells).largest == tabulation::max_cells);
static_assert(declaration_of(Option::reaches).largest == tabulation::max_reaches);
static_assert(declaration_of(Option::threads).largest == tabulation::max_threads);

}  // namespace keldoran::app
