/*
 * Turns the option table and two fixed blocks of text into console lines. print_usage builds the
 * whole help in memory through usage_text, option_lines and wrapped, then writes it to standard
 * output line by line and gives up at the first write that fails. refuse sends the shorter
 * synopsis to standard error instead. The options and the synopsis come from option_table.h, so
 * only the description and the rules are worded here.
 */
#include "app/usage.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/option_table.h"
#include "platform/platform.h"
#include "tabulation/run_options.h"

#ifndef KELDORAN_VERSION
#error "KELDORAN_VERSION comes from the build: project(keldoran VERSION ...)"
#endif

namespace keldoran::app {
namespace {

// Only the wrapped option help keeps to this width; the usage lines, the description and the rules
// are printed as they stand.
constexpr std::size_t line_width = 78;
constexpr std::size_t help_column = 17;  // where each option's help begins

constexpr const char* description[] = {
    "Run in a model's folder, keldoran reads TRANSF.RIV, RF.TXT and TRANSF.WEL",
    "there and writes the per-reach tables FROM1.TXT, FROM2.TXT, FROM3.TXT and",
    "TO.TXT beside them. Console messages go to standard output, run-time",
    "reports to standard error; the exit status is 0 after a complete run.",
};

constexpr const char* rules[] = {
    "An option's value follows it as the next argument or after '='",
    "(--periods 365 or --periods=365), and '--' ends the options. An option",
    "the program does not know, one given twice, or a value out of its range",
    "ends the program with exit status 2 before any file is touched; arguments",
    "that do not begin with '-' are ignored.",
    "",
    "Manual: `man keldoran` on Linux; README.txt beside keldoran.exe on Windows.",
};

// The text and the platform's line end are joined first, so that a line goes out in one write;
// true means that the system reported no error.
bool write_line(platform::File file, const std::string& text) {
  const std::string line = text + platform::text_line_end();
  return platform::write_bytes(file, line.data(), line.size()).os_error == 0;
}

// `text` in lines of at most `line_width` columns, words kept whole; the
// first line begins with `first`, the others with blanks as wide.
std::vector<std::string> wrapped(std::string_view text, const std::string& first) {
  // Beginning with `first` means that an empty text still gives one line, the label alone.
  std::vector<std::string> lines{first};
  const std::string indent(first.size(), ' ');
  bool line_has_words = false;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    // With no blank left, `word` is the whole rest and `text` becomes empty, which ends the loop.
    text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
    // The 1 is the blank before the word: a line of 70 columns takes a word of 7 (78) but not one
    // of 8 (79). A word too long for any line is put on a fresh one and overruns it, since a line
    // without words is not broken again.
    if (line_has_words && lines.back().size() + 1 + word.size() > line_width) {
      lines.push_back(indent);
      line_has_words = false;
    }
    if (line_has_words) lines.back() += ' ';
    lines.back() += word;
    line_has_words = true;
  }
  return lines;
}

// The option's help with its number's range (an argument that is not a
// number, a range of 0 to 0, is described by the help itself).
std::string help_of(const OptionDeclaration& option) {
  std::string help(option.help);
  // For example, `--threads` gets " (N: 1 to 64)", while `--format` takes an argument but has the
  // range 0 to 0 and gets nothing.
  if (!option.argument.empty() && option.largest > 0) {
    help += " (" + std::string(option.argument) + ": " + std::to_string(option.least) + " to " +
            std::to_string(option.largest) + ")";
  }
  return help;
}

// One option's lines: its name and argument, then its help from the help
// column, on a line of its own when the name is too long to leave room.
std::vector<std::string> option_lines(const OptionDeclaration& option) {
  std::string label = "  " + std::string(option.name);
  if (!option.argument.empty()) label += " " + std::string(option.argument);
  // The 2 keeps at least two blanks between label and help. "  --periods N" has 13 columns and is
  // padded with 4 blanks to 17; "  --all-positions" already has 17, so its help starts on the next
  // line.
  if (label.size() + 2 <= help_column) return wrapped(help_of(option), label + std::string(help_column - label.size(), ' '));
  std::vector<std::string> lines{label};
  for (std::string& line : wrapped(help_of(option), std::string(help_column, ' '))) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> usage_text() {
  std::vector<std::string> lines;
  for (std::string_view usage : usage_lines) {
    // `lines` is empty only for the first usage line; the seven blanks are as wide as "Usage: "
    // and align the others.
    lines.push_back((lines.empty() ? "Usage: " : "       ") + std::string(usage));
  }
  lines.emplace_back();
  for (const char* line : description) lines.emplace_back(line);
  lines.emplace_back();
  lines.emplace_back("Options:");
  for (const OptionDeclaration& option : option_table) {
    for (std::string& line : option_lines(option)) lines.push_back(std::move(line));
  }
  lines.emplace_back();
  lines.push_back("Reaches (" + std::to_string(tabulation::plain::reach_columns) +
                  " without --reaches) times periods may be at most " +
                  std::to_string(tabulation::max_reach_periods) + ".");
  for (const char* line : rules) lines.emplace_back(line);
  return lines;
}

}  // namespace

std::string_view program_version() { return KELDORAN_VERSION; }

// The two literals are joined by the compiler, so KELDORAN_VERSION has to be defined as a quoted
// string.
int print_version() { return write_line(platform::standard_output(), "keldoran " KELDORAN_VERSION) ? 0 : 1; }

int print_usage() {
  for (const std::string& line : usage_text()) {
    if (!write_line(platform::standard_output(), line)) return 1;
  }
  return 0;
}

// Failed writes are ignored here: the status is 2 even when standard error takes nothing.
int refuse(const std::string& error) {
  const platform::File err = platform::standard_error();
  write_line(err, "keldoran: " + error);
  bool first = true;
  for (std::string_view usage : usage_lines) {
    write_line(err, (first ? "Usage: " : "       ") + std::string(usage));
    first = false;
  }
  write_line(err, "Run 'keldoran --help' for the options.");
  return 2;
}

}  // namespace keldoran::app
