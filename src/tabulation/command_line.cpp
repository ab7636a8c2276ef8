/*
 * Compares a lone argument with three fixed words and prints the answer to two of them. The
 * program's entry asks for the printed answers before it starts the run-time, and about the check
 * only afterwards; nullopt followed by false lets the job run. Printed text goes out through one
 * helper, whose failure becomes exit status 1.
 */
#include "tabulation/command_line.h"

#include <cstring>
#include <string>

#include "platform/platform.h"

#ifndef KELDORAN_VERSION
#error "KELDORAN_VERSION comes from the build: project(keldoran VERSION ...)"
#endif

namespace keldoran::tabulation {
namespace {

// The usage text, one entry per line.
constexpr const char* usage_lines[] = {
    "Usage: keldoran",
    "       keldoran --check | --version | --help",
    "",
    "Run in a model's folder, keldoran reads TRANSF.RIV, RF.TXT and TRANSF.WEL",
    "there and writes the per-reach tables FROM1.TXT, FROM2.TXT, FROM3.TXT and",
    "TO.TXT beside them. Console messages go to standard output, run-time",
    "reports to standard error; the exit status is 0 after a complete run.",
    "A run takes no arguments and ignores any it is given.",
    "",
    "Options (only as the one argument):",
    "  --check    read the inputs as a run would, write nothing, and report",
    "             where they go wrong (exit 0: clean, 1: warnings, 2: a run",
    "             would stop)",
    "  --version  print the version and exit",
    "  --help     print this text and exit",
    "",
    "Manual: `man keldoran` on Linux; README.txt beside keldoran.exe on Windows.",
};

bool write_line(const std::string& text) {
  // Text and line end are joined first, so each line goes out in a single write call.
  const std::string line = text + platform::text_line_end();
  return platform::write_bytes(platform::standard_output(), line.data(), line.size()).os_error == 0;
}

int print_version() {
  return write_line("keldoran " KELDORAN_VERSION) ? 0 : 1;
}

int print_usage() {
  for (const char* line : usage_lines) {
    // Stops at the first line that fails; the lines before it may already be out.
    if (!write_line(line)) return 1;
  }
  return 0;
}

}  // namespace

std::optional<int> answer_information_request(int argc, const char* const* argv) {
  // argc counts the program name too: `keldoran --help x` gives 3 and runs the job.
  if (argc != 2) return std::nullopt;
  if (std::strcmp(argv[1], "--version") == 0) return print_version();
  if (std::strcmp(argv[1], "--help") == 0) return print_usage();
  return std::nullopt;
}

bool is_check_request(int argc, const char* const* argv) {
  return argc == 2 && std::strcmp(argv[1], "--check") == 0;
}

}  // namespace keldoran::tabulation
