// `keldoran --version` and `keldoran --help`: answered on standard output with
// exit status 0, in a model's folder that is left exactly as it was (no table
// cut or created, no TRANSF.WEL created).
#include <string>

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

}  // namespace
}  // namespace keldoran::e2e
