// Where a free-format statement's values stand (line and column), and the
// failure hook that hands a statement's condition back instead of ending the
// run: the pieces the input check is built on.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/free_read.h"
#include "records/internal/read_position.h"
#include "runtime/unit_failures.h"
#include "support/unit_file_fixture.h"

namespace keldoran::records {
namespace {

constexpr std::int32_t unit = 21;

struct Stopped {
  std::uint32_t number;
  std::string report_line;
};

void throw_stopped(const runtime::UnitFailure& failure) {
  throw Stopped{failure.condition.number(), std::string(failure.report)};
}

std::string shown(const ValuePlace& place) {
  return std::to_string(place.line) + ":" + std::to_string(place.column) + ":" + std::string(place.text);
}

// Reads statements of item kinds (i integer, r real, t text of 6) and shows
// where each value stood, statements separated by " |"; a condition shows
// as "!number@line:column:text" and ends the reading.
std::string places(const std::string& file, const std::vector<std::string>& statements) {
  keldoran::testing::connect_unit(unit, "places.txt", file);
  runtime::set_unit_failure_hook(throw_stopped);
  std::string out;
  FreeReadState state;
  try {
    for (const std::string& kinds : statements) {
      if (!out.empty()) out += " |";
      begin_free_read(state, unit, false);
      for (char kind : kinds) {
        std::int32_t integer = 0;
        float real = 0.0f;
        char text[6];
        if (kind == 'i') read_free_integer(state, integer);
        if (kind == 'r') read_free_real(state, real);
        if (kind == 't') read_free_text(state, text, sizeof text);
        out += " " + shown(last_value_place(state));
      }
      const UnreadRest rest = unread_rest(state);
      if (!rest.text.empty()) out += " rest@" + std::to_string(rest.column) + ":" + std::string(rest.text);
      end_free_read(state);
    }
  } catch (const Stopped& stopped) {
    const ValuePlace place = stopped.number == 24 ? record_end_place(state) : last_value_place(state);
    out += " !" + std::to_string(stopped.number) + "@" + shown(place);
  }
  runtime::set_unit_failure_hook(nullptr);
  return out;
}

TEST(ReadPosition, LineAndColumnOfEachValue) {
  struct Case {
    const char* file;
    std::vector<std::string> statements;
    const char* expected;
  } cases[] = {
      {"1 2 3\n", {"iii"}, " 1:1:1 1:3:2 1:5:3"},
      {"  10,  20\n\n \t30\r\n", {"iii"}, " 1:3:10 1:8:20 3:3:30"},
      {"1.5 2.5\r\n-3.25\r\n", {"rrr"}, " 1:1:1.5 1:5:2.5 2:1:-3.25"},
      {"'AB' 7\n", {"ti"}, " 1:1:'AB' 1:6:7"},
      // Each statement starts on a new line; what its last line holds beyond
      // its values is left unread.
      {"1 2 9 8\n3\n", {"ii", "i"}, " 1:1:1 1:3:2 rest@5:9 8 | 2:1:3"},
      {"1 2 / 9\n", {"iii"}, " 1:1:1 1:3:2 1:5:/"},
      // The conditions a run stops with, at the value where they arise.
      {"1 2x 3\n", {"iii"}, " 1:1:1 !59@1:3:2x"},
      {"7\n1 3000000000\n", {"i", "ii"}, " 1:1:7 | 2:1:1 !64@2:3:3000000000"},
      {"1 2\n\n", {"iii"}, " 1:1:1 1:3:2 !24@2:1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(places(c.file, c.statements), c.expected);
  }
}

TEST(ReadPosition, HookGetsTheReportLineAndTheUnitIsFreeAgain) {
  const std::string path = keldoran::testing::connect_unit(unit, "hook.txt", "1 x\n");
  runtime::set_unit_failure_hook(throw_stopped);
  FreeReadState state;
  std::int32_t first = 0, second = 0;
  try {
    begin_free_read(state, unit, false);
    read_free_integer(state, first);
    read_free_integer(state, second);
    ADD_FAILURE() << "no condition";
  } catch (const Stopped& stopped) {
    EXPECT_EQ(stopped.number, 59u);
    EXPECT_EQ(stopped.report_line.rfind("forrtl: severe (59): list-directed I/O syntax error, unit 21, file ", 0), 0u);
    EXPECT_EQ(stopped.report_line.back(), '\n');
  }
  runtime::set_unit_failure_hook(nullptr);
  // The failed statement released its unit as a run's failure path does.
  runtime::acquire_unit(unit);
  runtime::release_unit(unit);
}

}  // namespace
}  // namespace keldoran::records
