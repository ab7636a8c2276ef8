// Free-format statements: separators, nulls, repeats, slashes, text values,
// logical values, end of file and the conditions a value can raise.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numbers/conversions.h"
#include "records/free_read.h"
#include "support/unit_file_fixture.h"

namespace keldoran::records {

using namespace numbers;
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

// read_free_reals must read exactly what as many read_free_real calls read,
// and both what the general way reads: random files of the usual values
// mixed with every other form a real item can meet, separated by blanks,
// tabs and commas, records of every length (values across the 64-character
// steps of its search included), read as statements of a few dozen reals
// each. The general way is seen through text items, which take each value's
// characters by the same rules of separators, commas, repeats and slashes
// and never go the fast way; their text, converted by text_to_real32, is the
// value a real item must hold.
enum class RealReading { together, one_by_one, as_text };

float general_value(const char* text, std::size_t length, float unchanged) {
  if (text[0] == '\x01') return unchanged;
  while (length > 0 && text[length - 1] == ' ') --length;
  const char letter = text[0] == '.' ? text[1] : text[0];
  if (letter == 'T' || letter == 'F') return letter == 'T' ? -1.0f : 0.0f;
  const ParseResult<float> parsed = text_to_real32(text, length);
  EXPECT_EQ(parsed.status, ParseStatus::parsed) << std::string(text, length);
  return parsed.value;
}

std::string read_real_statements(const std::vector<std::size_t>& counts, RealReading reading,
                                 std::string* places = nullptr) {
  std::string shown;
  for (std::size_t count : counts) {
    FreeReadState state;
    if (begin_free_read(state, unit, true) == ReadStatus::end_of_file) return shown + " EOF";
    std::vector<float> items(count, 99.0f);
    ReadStatus status = ReadStatus::ok;
    if (reading == RealReading::together) {
      status = read_free_reals(state, items.data(), items.size());
    } else {
      for (float& item : items) {
        if (reading == RealReading::one_by_one) {
          status = read_free_real(state, item);
        } else {
          char text[40];
          std::memset(text, '\x01', sizeof text);
          status = read_free_text(state, text, sizeof text);
          if (status == ReadStatus::ok) item = general_value(text, sizeof text, item);
        }
        if (status != ReadStatus::ok) break;
      }
    }
    for (float item : items) shown += " " + std::to_string(std::bit_cast<std::uint32_t>(item));
    if (status != ReadStatus::ok) return shown + " EOF";
    // Where the statement ends: the record (its line) and, apart (text
    // items need not stop at the same place in it), the place in it.
    shown += " @" + std::to_string(state.block->record_count);
    if (places != nullptr) *places += " " + std::to_string(state.position);
    end_free_read(state);
    shown += " |";
  }
  return shown;
}

TEST_F(FreeRead, ManyRealsReadAsOneByOne) {
  std::mt19937_64 random(1213);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  // Model output, and what a script writes ("%.4g").
  auto usual = [&] {
    char value[32];
    if (pick(2) == 0) {
      std::snprintf(value, sizeof value, "%s0.%07dE%+03d", pick(3) == 0 ? "-" : "", pick(10000000), pick(20) - 10);
    } else {
      std::snprintf(value, sizeof value, "%.4g", (pick(3) == 0 ? -1 : 1) * std::ldexp(pick(1 << 20), pick(40) - 30));
    }
    return std::string(value);
  };
  auto blanks = [&](int most) {
    return std::string(static_cast<std::size_t>(pick(most + 1)), pick(6) == 0 ? '\t' : ' ');
  };
  const char* const others[] = {"12.5",  "-3.25E-4",       "1.5D+00", "7",    "0.1234568e+01", "0.12345E+02",
                                "3*",    "2*",             ",",       ",,",   "T",             ".F.",
                                "/",     "1E-45",          "1.5-3",   "+4q2", "0.1234568E+02,", "123456789",
                                "2*0.5000000E+00"};
  constexpr int other_count = sizeof others / sizeof others[0];
  for (int round = 0; round < 300; ++round) {
    std::string file;
    const int tokens = 20 + pick(150);
    for (int t = 0; t < tokens; ++t) {
      // Blanks, or a comma with or without blanks about it.
      switch (pick(4)) {
        case 0: file += blanks(2) + "," + blanks(2); break;
        case 1: file += ","; break;
        default: file += (pick(6) == 0 ? "\t" : " ") + blanks(pick(4) == 0 ? 40 : 2); break;
      }
      file += pick(6) == 0 ? std::string(others[pick(other_count)]) : usual();
      if (pick(8) == 0) file += pick(2) == 0 ? "\r\n" : "\n";
      // Now and then empty and blank lines, and rarely the end-of-file mark.
      if (pick(40) == 0) file += pick(2) == 0 ? "\n\n" : "\n \t\r\n";
      if (pick(400) == 0) file += "\n\x1A\n";
    }
    file += "\n";
    std::vector<std::size_t> counts;
    for (int statement = 0; statement < 4; ++statement) counts.push_back(static_cast<std::size_t>(5 + pick(60)));
    SCOPED_TRACE(file);
    keldoran::testing::connect_unit(unit, "reader.txt", file);
    std::string together_places;
    const std::string together = read_real_statements(counts, RealReading::together, &together_places);
    keldoran::testing::connect_unit(unit, "reader.txt", file);
    std::string one_by_one_places;
    ASSERT_EQ(together, read_real_statements(counts, RealReading::one_by_one, &one_by_one_places));
    ASSERT_EQ(together_places, one_by_one_places);
    // A repeated number is no text value.
    if (file.find("*0") != std::string::npos) continue;
    keldoran::testing::connect_unit(unit, "reader.txt", file);
    ASSERT_EQ(together, read_real_statements(counts, RealReading::as_text));
  }
}

}  // namespace
}  // namespace keldoran::records
