// The bundled example: the inputs in examples/ give exactly the tables and
// the console output in examples/expected/, which examples/generate_example.py
// computed on its own.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace keldoran::e2e {
namespace {

Case example_case() {
  Case c;
  c.name = "examples/";
  for (const char* name : {"TRANSF.RIV", "RF.TXT", "TRANSF.WEL"}) c.files[name] = example_file(name);
  for (const char* name : {"FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"}) {
    c.after[name] = example_file(std::string("expected/") + name);
  }
  c.out = example_file("expected/stdout.txt");
  return c;
}

TEST(ExampleE2E, BundledExampleGivesTheExpectedTables) { check_case(example_case()); }

// Arguments that do not begin with '-' are ignored, as they always were, and
// so is everything after `--`: the run is the plain run.
TEST(ExampleE2E, ArgumentsThatAreNoOptionsRunTheJobAsWithout) {
  const std::vector<std::vector<std::string>> argument_lists = {
      {"anything-else"}, {"model", "check"}, {""}, {"--", "--chek", "-x"}, {"model", "--", "--budget"},
  };
  for (const auto& arguments : argument_lists) {
    Case c = example_case();
    c.arguments = arguments;
    for (const std::string& argument : arguments) c.name += " '" + argument + "'";
    check_case(c);
  }
}

// The plain run's shape given as options, in either form of an option's
// value, gives the plain run's tables and console output.
TEST(ExampleE2E, ThePlainShapeGivenInEitherFormGivesThePlainTables) {
  const std::vector<std::vector<std::string>> argument_lists = {
      {"--periods", "450", "--reaches", "20"},
      {"--periods=450", "--reaches=20"},
      {"--cells=800", "--periods", "450", "--reaches=20"},
  };
  for (const auto& arguments : argument_lists) {
    Case c = example_case();
    c.arguments = arguments;
    for (const std::string& argument : arguments) c.name += " " + argument;
    check_case(c);
  }
}

}  // namespace
}  // namespace keldoran::e2e
