// The integer field of the control record: columns one to ten, blanks
// ignored, a comma ending the field, and the conditions it stops with.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/integer_field.h"
#include "support/unit_file_fixture.h"
#include "tabulation/table_layout.h"

namespace keldoran::records {
namespace {

// Puts each sample text into the file of one unit, reads a single integer back through the fixed
// column layout, and checks either the value or how the process ends. Both tests go through
// read_count, which connects the unit anew for each case.
class IntegerField : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { keldoran::testing::disable_traceback(); }
};

constexpr std::int32_t count_unit = 22;

std::int32_t read_count(const std::string& file) {
  keldoran::testing::connect_unit(count_unit, "count.txt", file);
  return read_fixed_integer(count_unit, tabulation::set_count_columns);
}

TEST_F(IntegerField, CountFieldIsColumnsOneToTenWithBlanksIgnored) {
  struct Case {
    const char* record;
    std::int32_t value;
  };
  // Blanks vanish rather than count as zeros, so "1 2" gives 12, and a lone sign or an empty
  // record gives 0. "12345678901" loses its eleventh character and gives 1234567890.
  const std::vector<Case> cases = {
      {"3\r\n", 3},          {"         3\r\n", 3},   {"3         \r\n", 3},    {"1 2\r\n", 12},
      {"-7\r\n", -7},        {"- 7\r\n", -7},         {"+\r\n", 0},             {"\r\n", 0},
      {"          \r\n", 0}, {"4,9\r\n", 4},          {"12345678901\r\n", 1234567890},
      {"2147483647\r\n", 2147483647},                 {"-2147483648\r\n", -214748364},  // column 11 is never read
      {"3", 3},              {"3\r\n9\r\n", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(read_count(c.record), c.value) << c.record;
}

TEST_F(IntegerField, CountFieldConditions) {
  struct Case {
    const char* file;
    int number;
    const char* text;
  };
  // 9999999999 fits the ten columns but exceeds 2147483647, the 32-bit maximum. An empty file is
  // end of file, unlike the empty record above.
  const std::vector<Case> cases = {
      {"9999999999\r\n", 64, "input conversion error"},
      {"1\t2\r\n", 64, "input conversion error"},
      {"2.0\r\n", 64, "input conversion error"},
      {"2xyz\r\n", 64, "input conversion error"},
      {"1-2\r\n", 64, "input conversion error"},
      {"", 24, "end-of-file during read"},
      {"\x1a\r\n3\r\n", 24, "end-of-file during read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string report = "forrtl: severe \\(" + std::to_string(c.number) + "\\): " + c.text + ", unit 22, file .*count.txt";
    // The read runs in a child process, whose exit code must equal the condition's number.
    EXPECT_EXIT(read_count(c.file), ::testing::ExitedWithCode(c.number), report);
  }
}

}  // namespace
}  // namespace keldoran::records
