// `keldoran --version` and `keldoran --help`: answered on standard output with
// exit status 0, in a model's folder that is left exactly as it was (no table
// cut or created, no TRANSF.WEL created).
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace keldoran::e2e {
namespace {

std::string line_end() { return Target::current().windows ? "\r\n" : "\n"; }

Case model_folder_case(const std::string& argument) {
  Case c;
  c.name = argument;
  c.arguments = {argument};
  c.files = {{"TRANSF.RIV", "2 0 0\r\n"}, {"RF.TXT", "junk\r\n"}, {"TO.TXT", "an old table\r\n"}};
  return c;  // `after` is empty: nothing beside the inputs may exist afterwards
}

TEST(CommandLineE2E, VersionIsPrintedAndNothingIsTouched) {
  Case c = model_folder_case("--version");
  c.out = "keldoran " KELDORAN_VERSION + line_end();
  check_case(c);
}

TEST(CommandLineE2E, HelpNamesTheFilesAndTheManualAndTouchesNothing) {
  TempDir dir;
  dir.write("TRANSF.RIV", "2 0 0\r\n");
  RunOptions options;
  options.arguments = {"--help"};
  const RunResult result = run_in(dir, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.rfind("Usage: keldoran" + line_end(), 0), 0u) << result.out;
  for (const char* text : {"TRANSF.RIV", "RF.TXT", "TRANSF.WEL", "FROM1.TXT", "TO.TXT", "--version", "man keldoran",
                           "README.txt"}) {
    EXPECT_NE(result.out.find(text), std::string::npos) << "usage lacks " << text;
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>{"TRANSF.RIV"});
  EXPECT_EQ(dir.read("TRANSF.RIV"), "2 0 0\r\n");
}

// An argument that begins with '-' and is no option of the program ends it
// with exit status 2, the error and the usage on standard error, before any
// file is opened or created: the model's folder stays exactly as it was.
TEST(CommandLineE2E, MistypedOptionsTouchNothing) {
  struct Mistake {
    std::vector<std::string> arguments;
    std::string error;
  };
  const std::string periods_forms = "write --periods N or --periods=N";
  const std::string reaches_forms = "write --reaches N or --reaches=N";
  const Mistake mistakes[] = {
      {{"--chek"}, "keldoran: unknown option '--chek'"},
      {{"-check"}, "keldoran: unknown option '-check'"},
      {{"--check", "--verbose"}, "keldoran: unknown option '--verbose'"},
      {{"--Version"}, "keldoran: unknown option '--Version'"},
      {{"-h"}, "keldoran: unknown option '-h'"},
      {{"-"}, "keldoran: unknown option '-'"},
      {{"model", "--help", "--chek"}, "keldoran: unknown option '--chek'"},
      {{"--check", "--check"}, "keldoran: option '--check' given twice"},
      {{"--all-positions"}, "keldoran: option '--all-positions' is for --check only"},
      {{"--format", "json"}, "keldoran: option '--format' is for --check only"},
      {{"--check", "--format", "xml"},
       "keldoran: option '--format' takes text or json, not 'xml': write --format FORMAT or --format=FORMAT"},
      {{"--check", "--format=JSON"},
       "keldoran: option '--format' takes text or json, not 'JSON': write --format FORMAT or --format=FORMAT"},
      {{"--check", "--format"},
       "keldoran: option '--format' takes text or json, and none was given: write --format FORMAT or --format=FORMAT"},
      {{"--periods"},
       "keldoran: option '--periods' takes a whole number from 1 to 100000, and none was given: write --periods N "
       "or --periods=N"},
      {{"--periods", "0"}, "keldoran: option '--periods' takes a whole number from 1 to 100000, not '0': " + periods_forms},
      {{"--periods=0"}, "keldoran: option '--periods' takes a whole number from 1 to 100000, not '0': " + periods_forms},
      {{"--periods="}, "keldoran: option '--periods' takes a whole number from 1 to 100000, not '': " + periods_forms},
      {{"--periods=3=4"}, "keldoran: option '--periods' takes a whole number from 1 to 100000, not '3=4': " + periods_forms},
      {{"--cells", "-5"},
       "keldoran: option '--cells' takes a whole number from 1 to 100000000, not '-5': write --cells N or --cells=N"},
      {{"--reaches", "abc"}, "keldoran: option '--reaches' takes a whole number from 1 to 100000, not 'abc': " + reaches_forms},
      {{"--reaches", "3.0"}, "keldoran: option '--reaches' takes a whole number from 1 to 100000, not '3.0': " + reaches_forms},
      {{"--periods", "100001"},
       "keldoran: option '--periods' takes a whole number from 1 to 100000, not '100001': " + periods_forms},
      {{"--cells", "99999999999"},
       "keldoran: option '--cells' takes a whole number from 1 to 100000000, not '99999999999': write --cells N or "
       "--cells=N"},
      {{"--check", "--cells", "--periods", "3"},
       "keldoran: option '--cells' takes a whole number from 1 to 100000000, not '--periods': write --cells N or "
       "--cells=N"},
      {{"--reaches", "3", "--reaches", "4"}, "keldoran: option '--reaches' given twice"},
      {{"--reaches=3", "--reaches", "3"}, "keldoran: option '--reaches' given twice"},
      {{"--threads", "0"},
       "keldoran: option '--threads' takes a whole number from 1 to 64, not '0': write --threads N or --threads=N"},
      {{"--threads=65"},
       "keldoran: option '--threads' takes a whole number from 1 to 64, not '65': write --threads N or --threads=N"},
      {{"--threads", "2", "--threads=2"}, "keldoran: option '--threads' given twice"},
      {{"--reaches", "100000", "--periods", "501"},
       "keldoran: tables of 100000 reaches by 501 periods cannot be held: reaches times periods may be at most "
       "50000000"},
      {{"--reaches=100000", "--periods=501"},
       "keldoran: tables of 100000 reaches by 501 periods cannot be held: reaches times periods may be at most "
       "50000000"},
      {{"--periods", "1000001"},
       "keldoran: option '--periods' takes a whole number from 1 to 100000, not '1000001': " + periods_forms},
      {{"--budget=yes"}, "keldoran: option '--budget' takes no value, not 'yes': write --budget alone"},
      {{"--check="}, "keldoran: option '--check' takes no value, not '': write --check alone"},
      {{"--chek=3"}, "keldoran: unknown option '--chek=3'"},
      {{"--=3"}, "keldoran: unknown option '--=3'"},
      {{"---"}, "keldoran: unknown option '---'"},
      {{"--periods", "--", "--chek"},
       "keldoran: option '--periods' takes a whole number from 1 to 100000, not '--': " + periods_forms},
  };
  for (const Mistake& mistake : mistakes) {
    TempDir dir;
    dir.write("TRANSF.RIV", "2 0 0\r\n");
    dir.write("RF.TXT", "junk\r\n");
    dir.write("TO.TXT", "an old table\r\n");
    RunOptions options;
    options.arguments = mistake.arguments;
    const RunResult result = run_in(dir, options);
    EXPECT_EQ(result.status, 2) << mistake.error;
    EXPECT_EQ(result.out, "") << mistake.error;
    EXPECT_EQ(result.err.rfind(mistake.error + line_end() + "Usage: keldoran" + line_end(), 0), 0u) << result.err;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"RF.TXT", "TO.TXT", "TRANSF.RIV"})) << mistake.error;
    EXPECT_EQ(dir.read("TO.TXT"), "an old table\r\n");
  }
}

TEST(CommandLineE2E, HelpAndVersionAnswerBesideOtherWords) {
  TempDir dir;
  RunOptions options;
  options.arguments = {"--help", "model"};
  EXPECT_EQ(run_in(dir, options).out.rfind("Usage: keldoran", 0), 0u);
  options.arguments = {"--version", "--help"};
  EXPECT_EQ(run_in(dir, options).out.rfind("Usage: keldoran", 0), 0u);
  EXPECT_TRUE(dir.names().empty());
}

// The options as one document lists them: each option with its argument
// ("--periods N"), and its help with the lines joined; and the synopsis.
struct OptionList {
  std::vector<std::string> synopsis;
  std::map<std::string, std::string> options;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string joined(const std::string& sentence, const std::string& more) {
  return sentence.empty() ? more : sentence + " " + more;
}

// `--help` and the Windows README.txt: each option begins a line with two
// blanks and its name; its help starts in column 18 and goes on in lines
// indented as far. The synopsis lines begin with "Usage: keldoran", or with
// "keldoran" after two blanks (README.txt) or seven (the usage).
OptionList text_options(const std::string& text) {
  OptionList list;
  std::string current;
  for (const std::string& line : lines_of(text)) {
    const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
    const std::string trimmed = line.substr(indent);
    const bool names_program = trimmed == "keldoran" || trimmed.rfind("keldoran ", 0) == 0;
    if (names_program && (indent == 2 || indent == 7)) {
      list.synopsis.push_back(trimmed);  // README.txt's, and the usage's after its first line
    } else if (line.rfind("Usage: keldoran", 0) == 0) {
      list.synopsis.push_back(line.substr(7));
    } else if (line.rfind("  --", 0) == 0) {
      const std::size_t gap = line.find("  ", 2);
      current = line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2);
      list.options[current] = gap == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', gap));
    } else if (!current.empty() && line.rfind(std::string(17, ' '), 0) == 0) {
      list.options[current] = joined(list.options[current], trimmed);
    } else {
      current.clear();
    }
  }
  return list;
}

std::string roff_to_text(std::string text) {
  for (const std::string code : {"\\fB", "\\fI", "\\fR"}) {
    for (std::size_t at; (at = text.find(code)) != std::string::npos;) text.erase(at, code.size());
  }
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// The manual page: the synopsis between .nf and .fi in SYNOPSIS; in
// OPTIONS, each option a .TP paragraph whose tag is `.B name` or
// `.BI name " ARG"`.
OptionList manual_options(const std::string& roff) {
  OptionList list;
  std::string section, current;
  bool tag_next = false;
  for (const std::string& line : lines_of(roff)) {
    if (line.rfind(".SH ", 0) == 0) {
      section = line.substr(4);
      current.clear();
    } else if (section == "SYNOPSIS" && line[0] != '.') {
      list.synopsis.push_back(roff_to_text(line));
    } else if (section == "OPTIONS" && line == ".TP") {
      tag_next = true;
    } else if (section == "OPTIONS" && tag_next) {
      tag_next = false;
      std::string tag = roff_to_text(line.substr(line.find(' ') + 1));
      if (const std::size_t quote = tag.find(" \" "); quote != std::string::npos) {
        tag = tag.substr(0, quote) + " " + tag.substr(quote + 3, tag.size() - quote - 4);
      }
      current = tag;
    } else if (!current.empty() && line[0] != '.') {
      list.options[current] = joined(list.options[current], roff_to_text(line));
    } else {
      current.clear();
    }
  }
  return list;
}

std::string build_file(const std::string& name) {
  std::ifstream in(std::string(KELDORAN_BINARY_DIR) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// `--help`, the manual page and the Windows README.txt are all made from
// the one option table; they must list the same options with the same help
// and the same synopsis.
TEST(CommandLineE2E, HelpManualAndWindowsReadmeListTheSameOptions) {
  TempDir dir;
  RunOptions options;
  options.arguments = {"--help"};
  const OptionList help = text_options(run_in(dir, options).out);
  const OptionList manual = manual_options(build_file("keldoran.1"));
  const OptionList readme = text_options(build_file("README.txt"));

  for (const char* option : {"--check", "--budget", "--periods N", "--cells N", "--reaches N", "--all-positions",
                             "--format FORMAT", "--version", "--help"}) {
    EXPECT_EQ(help.options.count(option), 1u) << "--help lacks " << option;
  }
  EXPECT_NE(help.options.at("--periods N").find("(N: 1 to 100000)"), std::string::npos);
  EXPECT_EQ(help.synopsis.front(), "keldoran");
  EXPECT_EQ(manual.options, help.options);
  EXPECT_EQ(readme.options, help.options);
  EXPECT_EQ(manual.synopsis, help.synopsis);
  EXPECT_EQ(readme.synopsis, help.synopsis);
}

}  // namespace
}  // namespace keldoran::e2e
