// The read observer: what it is told (each value, null value, slash and end
// of file with its line and column, what a statement leaves unread, console
// messages), and that reading with it gives bit for bit the values, the
// statement ends and the unit's place that reading without it gives, on the
// fast reading's ground (runs of short numbers, over lines) as on the
// general reading's.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/console.h"
#include "records/free_read.h"
#include "records/run_observer.h"
#include "runtime/unit_failures.h"
#include "support/unit_file_fixture.h"

namespace keldoran::records {
namespace {

constexpr std::int32_t unit = 23;

class Recorder final : public RunObserver {
 public:
  std::string events;

  void statement_begun(std::int32_t, std::int32_t line, std::string_view) override {
    events += (events.empty() ? "[" : " [") + std::to_string(line);
  }
  void item_taken(const ObservedItem& item) override { add(item, ""); }
  void item_failed(const ObservedItem& item) override { add(item, "!"); }
  void statement_ended(std::int32_t line, std::size_t column, std::string_view rest) override {
    if (!rest.empty()) events += " rest@" + std::to_string(line) + ":" + std::to_string(column) + ":" + std::string(rest);
    events += "]";
  }
  void fixed_record_read(std::int32_t, std::int32_t, std::string_view) override {}
  void console_message(std::string_view text) override { events += " msg:" + std::string(text); }

 private:
  void add(const ObservedItem& item, const char* failed) {
    static const char* const taken[] = {"v", "n", "s", "e"};
    events += std::string(" ") + failed + taken[static_cast<int>(item.taken)] + "@" + std::to_string(item.line) + ":" +
              std::to_string(item.column);
    if (item.taken == Taken::value || item.taken == Taken::null_value) {
      events += ":" + std::string(item.record.substr(item.column - 1, item.length));
    }
    if (item.repeated) events += "(copy)";
  }
};

// Reads statements of item kinds (i integer, r real, R a run of reals,
// t text of 6) and returns every item's bits in order and the unit's line
// after the last statement.
struct Reading {
  std::vector<std::uint32_t> bits;
  std::int32_t line = 0;
};

Reading read_all(const std::string& file, const std::vector<std::string>& statements, RunObserver* observer) {
  keldoran::testing::connect_unit(unit, "observed.txt", file);
  set_run_observer(observer);
  Reading reading;
  FreeReadState state;
  for (const std::string& kinds : statements) {
    begin_free_read(state, unit, false);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      std::uint32_t bits = 0;
      if (kinds[k] == 'i') {
        std::int32_t item = -7;
        read_free_integer(state, item);
        std::memcpy(&bits, &item, 4);
        reading.bits.push_back(bits);
      } else if (kinds[k] == 't') {
        char text[6] = {'-', '-', '-', '-', '-', '-'};
        read_free_text(state, text, sizeof text);
        for (char c : text) reading.bits.push_back(static_cast<unsigned char>(c));
      } else {
        // 'R' and the 'r's after it: one run of reals.
        std::size_t n = 1;
        if (kinds[k] == 'R') {
          while (k + n < kinds.size() && kinds[k + n] == 'r') ++n;
        }
        std::vector<float> items(n, -7.0f);
        if (kinds[k] == 'R') {
          read_free_reals(state, items.data(), n);
        } else {
          read_free_real(state, items[0]);
        }
        for (float item : items) {
          std::memcpy(&bits, &item, 4);
          reading.bits.push_back(bits);
        }
        k += n - 1;
      }
    }
    reading.line = state.block->record_count;
    end_free_read(state);
  }
  set_run_observer(nullptr);
  return reading;
}

TEST(RunObserver, SeesEachItemWhereItStandsAndReadsAsARunDoes) {
  struct Case {
    const char* file;
    std::vector<std::string> statements;
    const char* events;
  } cases[] = {
      // Runs of short values, taken fast, over lines too.
      {"L 1 2 3 1.5 2.5\n-3.25\n4\n", {"tiiiRrrr"},
       "[1 v@1:1:L v@1:3:1 v@1:5:2 v@1:7:3 v@1:9:1.5 v@1:13:2.5 v@2:1:-3.25 v@3:1:4]"},
      // Null values: ",,", a comma at the start, "r*" and its copy.
      // A comma after a line end only separates.
      {"1,,3\n,5\n2* 6\n", {"Rrrr", "Rrr"},
       "[1 v@1:1:1 n@1:3:, v@1:4:3 v@2:2:5] [3 n@3:1:2* n@3:3:(copy) v@3:4:6]"},
      // A slash ends the statement's input; what is left on the line after
      // the values is unread.
      {"M3/D 1 2\n1 2 3 4\n", {"tii", "ii"}, "[1 v@1:1:M3 s@1:3 s@1:3] [2 v@2:1:1 v@2:3:2 rest@2:5:3 4]"},
      // Quoted text and a word read as a logical value.
      {"'A B' T 1E3\n", {"tiR"}, "[1 v@1:1:'A B' v@1:7:T v@1:9:1E3]"},
      // A run over short lines, a rest of blanks, an empty line and a
      // trailing comma, and over a long line.
      {"1 2,3  \n4\n\n5,6,\n7\n", {"Rrrrrrr"}, "[1 v@1:1:1 v@1:3:2 v@1:5:3 v@2:1:4 v@4:1:5 v@4:3:6 v@5:1:7]"},
      {"0.5 1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5 9.5 10.5 11.5 12.5\n13\n", {"Rrrrrrrrrrrrrr"},
       "[1 v@1:1:0.5 v@1:5:1.5 v@1:9:2.5 v@1:13:3.5 v@1:17:4.5 v@1:21:5.5 v@1:25:6.5 v@1:29:7.5 v@1:33:8.5 "
       "v@1:37:9.5 v@1:41:10.5 v@1:46:11.5 v@1:51:12.5 v@2:1:13]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Recorder recorder;
    const Reading observed = read_all(c.file, c.statements, &recorder);
    EXPECT_EQ(recorder.events, c.events);
    const Reading plain = read_all(c.file, c.statements, nullptr);
    EXPECT_EQ(observed.bits, plain.bits);
    EXPECT_EQ(observed.line, plain.line);
  }
}

TEST(RunObserver, ReadsLongRunsAsTheFastReadingDoes) {
  // Two hundred values in every spelling the fast reading takes in pairs and
  // alone, with short lines, commas, tabs, null values and long tokens.
  std::string file;
  std::string kinds = "R";
  for (int i = 0; i < 200; ++i) {
    static const char* const forms[] = {" 1.5", " -0.25E-03", ",7", "\t12345.678", " 0.1234567E+01",
                                        "\n3", " 1.000000000000000001", ",,", " 9.87654321E-12", " 2D3"};
    file += forms[i % 10];
    if (i > 0) kinds += "r";
  }
  file += "\n";
  Recorder recorder;
  const Reading observed = read_all(file, {kinds}, &recorder);
  const Reading plain = read_all(file, {kinds}, nullptr);
  EXPECT_EQ(observed.bits, plain.bits);
  EXPECT_EQ(observed.line, plain.line);
}

TEST(RunObserver, ToldWhereEachValueOfALongRecordStands) {
  // Values of every length from one to nine characters, separated in turn
  // by a blank, a comma, two blanks and a tab: over some hundreds of values
  // their starts and ends fall at every place of the 64-character steps
  // the reading scans by, some running across from one to the next.
  static const char* const separators[] = {" ", ",", "  ", "\t"};
  for (const char* first : {"", " ", "   "}) {
    std::string file = first;
    std::string kinds = "R";
    std::string expected = "[1";
    for (int i = 0; i < 300; ++i) {
      if (i > 0) {
        file += separators[i % 4];
        kinds += "r";
      }
      std::string value = std::to_string(i % 7) + "." + std::string(static_cast<std::size_t>(i % 8), '5');
      if (i % 9 == 0) value = std::to_string(i);
      expected += " v@1:" + std::to_string(file.size() + 1) + ":" + value;
      file += value;
    }
    file += "\n";
    expected += "]";
    SCOPED_TRACE(std::string("leading blanks: ") + std::to_string(std::string(first).size()));
    Recorder recorder;
    const Reading observed = read_all(file, {kinds}, &recorder);
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(observed.bits, read_all(file, {kinds}, nullptr).bits);
  }
}

// What each item stored, as the observer is told it: n (number), l
// (logical) or t (text) and the value.
class StoredValues final : public RunObserver {
 public:
  std::string told;

  void statement_begun(std::int32_t, std::int32_t, std::string_view) override {}
  void item_taken(const ObservedItem& item) override {
    static const char* const forms[] = {"-", "n", "l", "t"};
    char value[32];
    std::snprintf(value, sizeof value, "%.9g", item.value);
    told += std::string(told.empty() ? "" : " ") + forms[static_cast<int>(item.form)] + value;
  }
  void item_failed(const ObservedItem&) override {}
  void statement_ended(std::int32_t, std::size_t, std::string_view) override {}
  void fixed_record_read(std::int32_t, std::int32_t, std::string_view) override {}
  void console_message(std::string_view) override {}
};

TEST(RunObserver, IsToldTheFormAndValueEachItemStored) {
  // Integer items keep the whole part of a real form and store a logical
  // value as -1 or 0; real items hold single precision (0.1 is not 0.1);
  // the copies of a repeat and a null value are told too.
  StoredValues stored;
  const Reading read = read_all("7 3.7 0.1 T F 'AB' 3*1.5E2 4,,\n", {"iirirtRrrrr"}, &stored);
  EXPECT_EQ(stored.told, "n7 n3 n0.100000001 l-1 l0 t0 n150 n150 n150 n4 -0");
  EXPECT_EQ(read.bits[2], 0x3DCCCCCDu);
}

struct Stopped {
  runtime::Condition condition;
};

[[noreturn]] void stop(const runtime::UnitFailure& failure) { throw Stopped{failure.condition}; }

TEST(RunObserver, AnItemThatCannotStoreItsValueIsToldOnlyAsFailed) {
  struct Case {
    const char* file;
    const char* statement;
    const char* events;
  } cases[] = {
      {"1 1E39\n", "iR", "[1 v@1:1:1 !v@1:3:1E39"},
      {"L 3000000000\n", "ti", "[1 v@1:1:L !v@1:3:3000000000"},
      {"'12' 5\n", "ii", "[1 !v@1:1:'12'"},
      {"1 2 x\n", "Rrr", "[1 v@1:1:1 v@1:3:2 !v@1:5:x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Recorder recorder;
    runtime::set_unit_failure_hook(stop);
    EXPECT_THROW(read_all(c.file, {c.statement}, &recorder), Stopped);
    runtime::set_unit_failure_hook(nullptr);
    set_run_observer(nullptr);
    EXPECT_EQ(recorder.events, c.events);
  }
}

TEST(RunObserver, TakesConsoleMessagesInsteadOfPrinting) {
  Recorder recorder;
  set_run_observer(&recorder);
  write_console_message("ERROR - A MESSAGE");
  set_run_observer(nullptr);
  EXPECT_EQ(recorder.events, " msg:ERROR - A MESSAGE");
}

}  // namespace
}  // namespace keldoran::records
