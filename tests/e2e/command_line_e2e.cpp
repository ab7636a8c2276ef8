// `keldoran --version` and `keldoran --help`: answered on standard output with
// exit status 0, in a model's folder that is left exactly as it was (no table
// cut or created, no TRANSF.WEL created).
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
      {{"--periods"}, "keldoran: option '--periods' takes a whole number from 1 to 100000, and none was given"},
      {{"--periods", "0"}, "keldoran: option '--periods' takes a whole number from 1 to 100000, not '0'"},
      {{"--cells", "-5"}, "keldoran: option '--cells' takes a whole number from 1 to 100000000, not '-5'"},
      {{"--reaches", "abc"}, "keldoran: option '--reaches' takes a whole number from 1 to 100000, not 'abc'"},
      {{"--reaches", "3.0"}, "keldoran: option '--reaches' takes a whole number from 1 to 100000, not '3.0'"},
      {{"--periods", "100001"}, "keldoran: option '--periods' takes a whole number from 1 to 100000, not '100001'"},
      {{"--cells", "99999999999"},
       "keldoran: option '--cells' takes a whole number from 1 to 100000000, not '99999999999'"},
      {{"--check", "--cells", "--periods", "3"},
       "keldoran: option '--cells' takes a whole number from 1 to 100000000, not '--periods'"},
      {{"--reaches", "3", "--reaches", "4"}, "keldoran: option '--reaches' given twice"},
      {{"--threads", "0"}, "keldoran: option '--threads' takes a whole number from 1 to 64, not '0'"},
      {{"--threads", "65"}, "keldoran: option '--threads' takes a whole number from 1 to 64, not '65'"},
      {{"--threads", "2", "--threads", "2"}, "keldoran: option '--threads' given twice"},
      {{"--reaches", "100000", "--periods", "501"},
       "keldoran: tables of 100000 reaches by 501 periods cannot be held: reaches times periods may be at most "
       "50000000"},
      {{"--periods", "1000001"}, "keldoran: option '--periods' takes a whole number from 1 to 100000, not '1000001'"},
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

}  // namespace
}  // namespace keldoran::e2e
