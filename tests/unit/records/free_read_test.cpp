// Free-format statements: separators, nulls, repeats, slashes, text values,
// logical values, end of file and the conditions a value can raise.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/free_read.h"
#include "support/unit_file_fixture.h"

namespace keldoran::records {

using namespace runtime;
namespace {

constexpr std::int32_t unit = 20;

// Runs one statement per element of `statements` (each a string of item
// kinds: i integer, r real, t text of 6) and shows every item after it,
// statements separated by " |". Items start as 99, 99.0 and "XXXXXX" so that
// an unchanged item is visible. "EOF" marks an operation that returned
// end_of_file (statements with the branch only).
std::string read_statements(const std::vector<std::string>& statements, bool end_of_file_branch = false) {
  std::string shown;
  for (const std::string& kinds : statements) {
    if (!shown.empty()) shown += " |";
    FreeReadState state;
    if (begin_free_read(state, unit, end_of_file_branch) == ReadStatus::end_of_file) return shown + " EOF";
    std::string items;
    bool ended = false;
    for (char kind : kinds) {
      std::int32_t integer = 99;
      float real = 99.0f;
      char text[6] = {'X', 'X', 'X', 'X', 'X', 'X'};
      ReadStatus status = ReadStatus::ok;
      char buffer[64];
      if (kind == 'i') {
        status = read_free_integer(state, integer);
        std::snprintf(buffer, sizeof buffer, " %d", integer);
      } else if (kind == 'r') {
        status = read_free_real(state, real);
        std::snprintf(buffer, sizeof buffer, " %.9g", static_cast<double>(real));
      } else {
        status = read_free_text(state, text, sizeof text);
        std::snprintf(buffer, sizeof buffer, " '%.6s'", text);
      }
      if (status == ReadStatus::end_of_file) {
        items += " EOF";
        ended = true;
        break;
      }
      items += buffer;
    }
    shown += items;
    if (ended) return shown;
    end_free_read(state);
  }
  return shown;
}

struct ReadCase {
  const char* file;
  std::vector<std::string> statements;
  const char* expected;
};

class FreeRead : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { keldoran::testing::disable_traceback(); }
  void check(const std::vector<ReadCase>& cases, bool end_of_file_branch = false) {
    for (const ReadCase& c : cases) {
      SCOPED_TRACE(c.file);
      keldoran::testing::connect_unit(unit, "reader.txt", c.file);
      EXPECT_EQ(read_statements(c.statements, end_of_file_branch), c.expected);
    }
  }
};

TEST_F(FreeRead, SeparatorsAndRecords) {
  check({
      {"1 2\n3\n", {"iii"}, " 1 2 3"},
      {"1,2,3\n", {"iii"}, " 1 2 3"},
      {"1\t2 ,\t3\n", {"iii"}, " 1 2 3"},
      {"\n   \n\t\t\n1\n\n2 3\n", {"iii"}, " 1 2 3"},
      {"1\r\n2\r\n3\r\n", {"iii"}, " 1 2 3"},
      {"1 2\n3", {"iii"}, " 1 2 3"},                    // last line without LF
      {"1 2 3 4\n5 6 7\n", {"iii", "iii"}, " 1 2 3 | 5 6 7"},  // the 4 is never read
      {"1 2 3\n", {"iii"}, " 1 2 3"},                    // no read-ahead past the last value
  });
}

TEST_F(FreeRead, CommaRuleAndNullValues) {
  check({
      {"5,,7\n", {"iii"}, " 5 99 7"},
      {",5,6\n", {"iii"}, " 99 5 6"},
      {",,3\n", {"iii"}, " 99 99 3"},
      {"1\n,2\n", {"ii"}, " 1 2"},               // a comma after a record end only separates
      {"1,\n,2\n", {"iii"}, " 1 99 2"},          // the comma memory spans records
      {"1 , , 2\n", {"iii"}, " 1 99 2"},
      {"1,2,\n,9\n", {"ii", "i"}, " 1 2 | 99"},  // the next statement starts afresh: its comma is a null
  });
}

TEST_F(FreeRead, RepeatForms) {
  check({
      {"3*7\n", {"iii"}, " 7 7 7"},
      {"2* 5\n", {"iii"}, " 99 99 5"},
      {"3*\n8\n", {"iiii"}, " 99 99 99 8"},
      {"2*,5\n", {"iii"}, " 99 99 5"},           // the comma goes with the form
      {"2*,,5\n", {"iiii"}, " 99 99 99 5"},
      {"2*2.5\n", {"ir"}, " 2 2.5"},             // each copy stored by its item's kind
      {"0*5 6\n", {"ii"}, " 5 6"},               // counts below 2 act as 1
      {"-3*5 6\n", {"ii"}, " 5 6"},
      {"5*1\n8\n", {"ii", "i"}, " 1 1 | 8"},   // copies left over are dropped
      {"2*/ 9\n", {"iii"}, " 99 99 99"},         // a slash right after the asterisk
      {"2*T\n", {"ir"}, " -1 -1"},
      {"2*'AB'\n", {"tt"}, " 'AB    ' 'AB    '"},
      {"2*\n", {"tt"}, " 'XXXXXX' 'XXXXXX'"},
  });
}

TEST_F(FreeRead, SlashEndsTheStatement) {
  check({
      {"1 2 / 9\n4 5 6\n", {"iii", "iii"}, " 1 2 99 | 4 5 6"},
      {"/\n", {"iri"}, " 99 99 99"},
      {"1/2\n", {"ii"}, " 1 99"},
  });
}

TEST_F(FreeRead, NumericAndLogicalValues) {
  check({
      {"2.7 -2.7 1E2 5.\n", {"iiii"}, " 2 -2 100 5"},
      {"+5 -007 2147483647 -2147483648\n", {"iiii"}, " 5 -7 2147483647 -2147483648"},
      {"T .true. FALSE .f\n", {"iiii"}, " -1 -1 0 0"},
      {"T f\n", {"rr"}, " -1 0"},
      {"tRUE,Fx)y 3\n8\n", {"ii", "i"}, " -1 0 | 8"},
      {"12.5 -3.25E-4 1D2 1q-3 1.5+3 1-2\n", {"rrrrrr"}, " 12.5 -0.000325000001 100 0.00100000005 1500 0.00999999978"},
      {"1E\n", {"r"}, " 1"},
      {"-0\n", {"r"}, " -0"},
      {"2147483647.9\n", {"i"}, " 2147483647"},
  });
}

TEST_F(FreeRead, TextValues) {
  check({
      {"AB 'AB' ABCDEFGH\n", {"ttt"}, " 'AB    ' 'AB    ' 'ABCDEF'"},
      {"'IT''S' 'A B' \"Q\"\"Q\"\n", {"ttt"}, " 'IT'S  ' 'A B   ' 'Q\"Q   '"},
      {"A 5\n", {"ti"}, " 'A     ' 5"},
      {"'AB\nCD'\n", {"t"}, " 'ABCD  '"},        // joined over the record end with nothing between
      {"AB*,5\n", {"tii"}, " 'AB*   ' 99 5"},   // the comma right after '*' is a null value
      {"''\n", {"t"}, " '      '"},
      {"'A'5\n", {"ti"}, " 'A     ' 5"},        // nothing checks for a separator after the delimiter
      {"12 (x) .5\n", {"ttt"}, " '12    ' '(x)   ' '.5    '"},
      {"RIVER 1 2 3 4\n", {"tiii"}, " 'RIVER ' 1 2 3"},
  });
}

TEST_F(FreeRead, TextLengthLimit) {
  std::string longest = "'" + std::string(2049, 'a') + "' 7\n";
  keldoran::testing::connect_unit(unit, "reader.txt", longest);
  EXPECT_EQ(read_statements({"ti"}), " 'aaaaaa' 7");
  keldoran::testing::connect_unit(unit, "reader.txt", std::string(2049, 'b') + " 7\n");
  EXPECT_EQ(read_statements({"ti"}), " 'bbbbbb' 7");
}

TEST_F(FreeRead, EndOfFileBranch) {
  check(
      {
          {"1 2\n", {"iii"}, " 1 2 EOF"},          // earlier items keep their new values
          {"", {"i"}, " EOF"},
          {"1\n\x1a\n2\n", {"i", "i"}, " 1 | EOF"},  // a Ctrl-Z record ends the file
          {"1\r\n\x1a\r\n", {"i", "i"}, " 1 | EOF"},
          {"'open\nstill\n", {"t"}, " EOF"},
          {"1 2\n\n\n", {"iii"}, " 1 2 EOF"},
      },
      true);
}

struct ConditionCase {
  const char* file;
  const char* kinds;
  int number;
  const char* text;
};

TEST_F(FreeRead, ConditionsNameTheUnitAndFile) {
  const std::vector<ConditionCase> cases = {
      {"12a\n", "i", 59, "list-directed I/O syntax error"},
      {"1..2\n", "r", 59, "list-directed I/O syntax error"},
      {"--1\n", "i", 59, "list-directed I/O syntax error"},
      {"E5\n", "r", 59, "list-directed I/O syntax error"},
      {"+\n", "i", 59, "list-directed I/O syntax error"},
      {"1-\n", "r", 59, "list-directed I/O syntax error"},
      {"*5\n", "i", 59, "list-directed I/O syntax error"},
      {")\n", "i", 59, "list-directed I/O syntax error"},
      {"(1,2)\n", "r", 59, "list-directed I/O syntax error"},
      {"1 2\r\r\n", "ii", 59, "list-directed I/O syntax error"},  // the first CR is an ordinary character
      {"3*5\n", "t", 59, "list-directed I/O syntax error"},
      {"2*T\n", "t", 59, "list-directed I/O syntax error"},
      {"A B\n", "ti", 59, "list-directed I/O syntax error"},
      {"3000000000\n", "i", 64, "input conversion error"},
      {"3.0E10\n", "i", 64, "input conversion error"},
      {"'12'\n", "i", 64, "input conversion error"},
      {"'1.5'\n", "r", 64, "input conversion error"},
      {"1E2.5\n", "r", 64, "input conversion error"},
      {"1+2-3\n", "r", 64, "input conversion error"},
      {"1E39\n", "r", 64, "input conversion error"},
      {"1-2\n", "i", 64, "input conversion error"},
      {"2.5*3\n", "i", 64, "input conversion error"},
      {"99999999999*3\n", "i", 64, "input conversion error"},
      {"1 2\n", "iii", 24, "end-of-file during read"},
      {"'open\n", "t", 24, "end-of-file during read"},
      {"\x1a\n1\n", "i", 24, "end-of-file during read"},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = keldoran::testing::connect_unit(unit, "reader.txt", c.file);
    const std::string report = "forrtl: severe \\(" + std::to_string(c.number) + "\\): " + c.text + ", unit 20, file .*reader.txt";
    EXPECT_EXIT(read_statements({c.kinds}), ::testing::ExitedWithCode(c.number), report);
  }
  keldoran::testing::connect_unit(unit, "reader.txt", "'" + std::string(2050, 'a') + "'\n");
  EXPECT_EXIT(read_statements({"t"}), ::testing::ExitedWithCode(59), "syntax error, unit 20");
  keldoran::testing::connect_unit(unit, "reader.txt", std::string(2050, 'a') + "\n");
  EXPECT_EXIT(read_statements({"t"}), ::testing::ExitedWithCode(59), "syntax error, unit 20");
}

TEST_F(FreeRead, LongRecordsGrowTheBuffer) {
  std::string line;
  for (int i = 1; i <= 5000; ++i) line += " " + std::to_string(i);  // about 24 kB on one line
  keldoran::testing::connect_unit(unit, "reader.txt", line + "\n7\n");
  FreeReadState state;
  ASSERT_EQ(begin_free_read(state, unit, false), ReadStatus::ok);
  std::int32_t value = 0;
  for (int i = 1; i <= 5000; ++i) {
    read_free_integer(state, value);
    ASSERT_EQ(value, i);
  }
  end_free_read(state);
  EXPECT_EQ(read_statements({"i"}), " 7");
}

}  // namespace
}  // namespace keldoran::records
