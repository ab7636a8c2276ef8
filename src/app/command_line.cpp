/*
 * Turns the argument list into one request with its run and check settings, or into an error text
 * that stops at the first fault found. A single pass looks each option up in the option table,
 * marks it as given and hands its value to the number or the format reader, all gathered in one
 * Reading. Only after the pass does finish apply the rules that span several options and choose
 * the request, since options may come in any order. An empty error string means success
 * throughout.
 */
#include "app/command_line.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/option_table.h"

namespace keldoran::app {
namespace {

constexpr std::size_t option_count = std::size(option_table);

// Matches the whole name exactly, with no abbreviations. The pointer leads into option_table
// itself, so callers may subtract the table's start to get the row's index.
const OptionDeclaration* find_option(std::string_view name) {
  for (const OptionDeclaration& declaration : option_table) {
    if (declaration.name == name) return &declaration;
  }
  return nullptr;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// How the option is written, for the errors that must say it.
std::string expected_forms(const OptionDeclaration& option) {
  const std::string name(option.name);
  const std::string argument(option.argument);
  if (argument.empty()) return "write " + name + " alone";
  return "write " + name + " " + argument + " or " + name + "=" + argument;
}

// Ends without punctuation because callers go on with what was wrong, such as ", not 'abc'".
std::string what_it_takes(const OptionDeclaration& option) {
  return "option " + quoted(option.name) + " takes a whole number from " + std::to_string(option.least) + " to " +
         std::to_string(option.largest);
}

// The option's number: digits only, within its range; nothing otherwise.
std::optional<std::int32_t> option_number(std::string_view text, const OptionDeclaration& option) {
  // Ten digits are enough for any 32-bit number and keep the sum below far within 64 bits. Leading
  // zeros count too, so eleven characters are refused even when the value is small.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    // Signs and blanks fail here as well, so "+5" and " 5" are no numbers.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // The range is tested on the 64-bit value, before narrowing could change it.
  if (value < option.least || value > option.largest) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The four tables hold every reach column for every period.
std::string shape_error(const tabulation::RunShape& shape) {
  // Without a reach count the plain run's column count stands in, so a large period count alone
  // can be refused. The 64-bit type keeps the product from overflowing.
  const std::int64_t columns = shape.reaches_given() ? shape.reaches : tabulation::plain::reach_columns;
  if (columns * shape.periods <= tabulation::max_reach_periods) return {};
  return "tables of " + std::to_string(columns) + " reaches by " + std::to_string(shape.periods) +
         " periods cannot be held: reaches times periods may be at most " +
         std::to_string(tabulation::max_reach_periods);
}

// What the command line has asked for so far.
struct Reading {
  std::array<bool, option_count> given{};
  CommandLine line;

  // The row's position in option_table is its index into given, the same index the parser uses
  // when it marks an option.
  bool has(Option option) const { return given[&declaration_of(option) - option_table]; }
};

// Puts the option's number into the run's shape; an error when it is no
// number of its range.
std::string take_number(const OptionDeclaration& option, std::string_view value, Reading& reading) {
  const std::optional<std::int32_t> number = option_number(value, option);
  if (!number) return what_it_takes(option) + ", not " + quoted(value) + ": " + expected_forms(option);
  tabulation::RunShape& shape = reading.line.run.shape;
  // Every option is named, so that the compiler points out a new one here.
  switch (option.option) {
    // The shape options also set shape.given, which records that the shape was asked for even if
    // the number equals a default; threads leaves it alone.
    case Option::periods: shape.periods = *number; shape.given = true; break;
    case Option::cells: shape.cell_capacity = *number; shape.given = true; break;
    case Option::reaches: shape.reaches = *number; shape.given = true; break;
    case Option::threads: reading.line.run.threads = *number; break;
    case Option::budget:
    case Option::check:
    case Option::all_positions:
    case Option::format:
    case Option::version:
    case Option::help: break;  // flags: the table gives them no number
  }
  return {};
}

// The report's format: a word, not a number.
std::string take_format(const OptionDeclaration& option, std::string_view value, Reading& reading) {
  // The match is exact, so "JSON" is refused.
  if (value == "text") {
    reading.line.check.format = check::ReportFormat::text;
  } else if (value == "json") {
    reading.line.check.format = check::ReportFormat::json;
  } else {
    return "option " + quoted(option.name) + " takes text or json, not " + quoted(value) + ": " +
           expected_forms(option);
  }
  return {};
}

// The command line as a whole: the request and the rules between options.
std::string finish(Reading& reading) {
  // The shape is judged once all options are in, because reaches and periods limit each other.
  // This comes before the request is chosen, so a shape too large is an error even beside --help.
  if (std::string error = shape_error(reading.line.run.shape); !error.empty()) return error;
  reading.line.run.budget = reading.has(Option::budget);
  const bool check = reading.has(Option::check);
  const bool help = reading.has(Option::help);
  const bool version = reading.has(Option::version);
  // Help and version excuse a stray check option, since no check would run anyway.
  if (reading.has(Option::all_positions) && !check && !help && !version) {
    return "option '--all-positions' is for --check only";
  }
  if (reading.has(Option::format) && !check && !help && !version) return "option '--format' is for --check only";
  reading.line.check.all_positions = reading.has(Option::all_positions);
  // When several are given, help wins over version and version over check. With none of them the
  // request keeps its default, the run.
  if (help) {
    reading.line.request = Request::help;
  } else if (version) {
    reading.line.request = Request::version;
  } else if (check) {
    reading.line.request = Request::check;
  }
  return {};
}

}  // namespace

ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  Reading reading;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;                                // the rest are words
    if (argument.empty() || argument.front() != '-') continue;  // ignored, as always
    // For "--periods=365" equals is 9 and the name is "--periods". Without a "=" it is npos, and
    // substr then takes the whole argument.
    const std::size_t equals = argument.find('=');
    const OptionDeclaration* option = find_option(argument.substr(0, equals));
    if (option == nullptr) {
      parsed.error = "unknown option " + quoted(argument);
      return parsed;
    }
    bool& given = reading.given[option - option_table];
    // A repeat is refused even when both values agree, so neither silently wins.
    if (given) {
      parsed.error = "option " + quoted(option->name) + " given twice";
      return parsed;
    }
    given = true;
    if (option->argument.empty()) {
      // An "=" with nothing after it still counts as a value, so "--check=" is an error.
      if (equals == std::string_view::npos) continue;
      parsed.error = "option " + quoted(option->name) + " takes no value, not " +
                     quoted(argument.substr(equals + 1)) + ": " + expected_forms(*option);
      return parsed;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like, and the loop then passes over it. In
      // "--periods --check" the word "--check" becomes the value and is refused as no number.
      value = argv[++i];
    } else {
      // A largest value of 0 marks the option that takes a word; the same test picks its reader
      // below.
      parsed.error = (option->largest == 0 ? "option " + quoted(option->name) + " takes text or json"
                                           : what_it_takes(*option)) +
                     ", and none was given: " + expected_forms(*option);
      return parsed;
    }
    parsed.error = option->largest == 0 ? take_format(*option, value, reading) : take_number(*option, value, reading);
    if (!parsed.error.empty()) return parsed;
  }
  parsed.error = finish(reading);
  // The early returns above leave parsed.line at its defaults, so callers must look at error
  // first.
  parsed.line = reading.line;
  return parsed;
}

}  // namespace keldoran::app
