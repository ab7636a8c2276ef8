// The fast reading of runs of values (value_runs.cpp, through the spans of
// read_spans.h) against the general way: it may refuse anything, never take
// a value differently or leave a statement elsewhere.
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
namespace {

constexpr std::int32_t unit = 20;

class ValueRuns : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { keldoran::testing::disable_traceback(); }
};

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

// The file read as statements of `counts` reals three ways: together (the
// fast reading wherever it can), one item a call, and through text items
// (the general way), which must agree on every value and where each
// statement ends; a file with repeat counts is not read as text, since a
// repeated number is no text value.
void expect_fast_reading_as_general(const std::string& file, const std::vector<std::size_t>& counts, bool as_text) {
  keldoran::testing::connect_unit(unit, "reader.txt", file);
  std::string together_places;
  const std::string together = read_real_statements(counts, RealReading::together, &together_places);
  keldoran::testing::connect_unit(unit, "reader.txt", file);
  std::string one_by_one_places;
  ASSERT_EQ(together, read_real_statements(counts, RealReading::one_by_one, &one_by_one_places));
  ASSERT_EQ(together_places, one_by_one_places);
  if (!as_text) return;
  keldoran::testing::connect_unit(unit, "reader.txt", file);
  ASSERT_EQ(together, read_real_statements(counts, RealReading::as_text));
}

// One in `model_share` of the usual values is model output's, the rest what
// a script writes; one token in `other_share` is of another form. With
// `spellings`, what a script writes is any of the spellings programs and
// people use, with and without an exponent, of any letter, over the
// decades where the exponent forms are read by another way or left to the
// general one.
struct Mix {
  int model_share;
  int other_share;
  bool spellings = false;
};

std::string spelt(double x, int kind) {
  char value[48];
  switch (kind) {
    case 0: std::snprintf(value, sizeof value, "%.6E", x); break;
    case 1: std::snprintf(value, sizeof value, "%.4e", x); break;
    case 2: std::snprintf(value, sizeof value, "%.5E", x); break;
    case 3: std::snprintf(value, sizeof value, "%.3E", x); break;
    case 4: std::snprintf(value, sizeof value, "%.4f", x); break;
    case 5: std::snprintf(value, sizeof value, "%+.3f", x); break;
    case 6: std::snprintf(value, sizeof value, "%.0f", x); break;
    default: std::snprintf(value, sizeof value, "%.7E", x); break;
  }
  std::string text(value);
  const std::size_t letter = text.find('E');
  if (letter != std::string::npos && kind == 2) text[letter] = 'D';
  if (letter != std::string::npos && kind == 3) text[letter] = 'q';
  return text;
}

void check_reals_read_as_one_by_one(Mix mix) {
  std::mt19937_64 random(1213);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  // Model output, and what a script writes ("%.4g").
  auto usual = [&] {
    char value[32];
    if (mix.spellings && pick(mix.model_share) != 0) {
      // Fixed forms only over the usual decades: their text grows with them.
      const int kind = pick(8);
      const int decade = pick(4) == 0 && (kind < 4 || kind == 7) ? pick(76) - 38 : pick(7) - 3;
      const double magnitude = std::pow(10.0, decade) * (1 + pick(1000) / 1000.0);
      return spelt(pick(3) == 0 ? -magnitude : magnitude, kind);
    }
    if (pick(mix.model_share) == 0) {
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
      file += pick(mix.other_share) == 0 ? std::string(others[pick(other_count)]) : usual();
      if (pick(8) == 0) file += pick(2) == 0 ? "\r\n" : "\n";
      // Now and then empty and blank lines, and rarely the end-of-file mark.
      if (pick(40) == 0) file += pick(2) == 0 ? "\n\n" : "\n \t\r\n";
      if (pick(400) == 0) file += "\n\x1A\n";
    }
    file += "\n";
    std::vector<std::size_t> counts;
    for (int statement = 0; statement < 4; ++statement) counts.push_back(static_cast<std::size_t>(5 + pick(60)));
    SCOPED_TRACE(file);
    expect_fast_reading_as_general(file, counts, file.find("*0") == std::string::npos);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST_F(ValueRuns, ManyRealsReadAsOneByOne) { check_reals_read_as_one_by_one({2, 6}); }

// Mostly a script's plain decimals, so that most statements are read as
// such, in pairs, with now and then another form among them.
TEST_F(ValueRuns, ManyScriptWrittenRealsReadAsOneByOne) { check_reals_read_as_one_by_one({50, 30}); }

// Model output's lines of ten fields, which the fast reading takes a whole
// line at a time and many lines at once: files of such lines, some lines
// spoilt in one of the ways that must stop the whole-line reading (a field
// of another form, a comma, a null value, a repeat, a slash, a field too
// many or too few, a blank after the fields, an empty line after them, an
// exponent whose values need the range check, the end-of-file mark), read
// as statements of many lines and of a few values, across the record
// buffer's refills: the values and where each statement ends must be the
// one-by-one reading's and the general way's.
TEST_F(ValueRuns, ModelOutputLinesReadAsOneByOne) {
  std::mt19937_64 random(1229);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  auto field = [&](int exponent) {
    char text[32];
    std::snprintf(text, sizeof text, "%3s.%07dE%+03d", pick(3) == 0 ? "-0" : "0", pick(10000000), exponent);
    return std::string(text);
  };
  auto usual_field = [&] { return field(pick(12) - 5); };
  const char* const spoilt[] = {"  0.1234568e+02", "           12.5", "  0.1234568E+02,", "   ,",
                                "  2*0.5000000E+00", " /",           "  0.1234568D+02", " +0.1234568E+02",
                                "  0.1234568E+2 ", "\t0.1234568E+02", "  0.12345678E+2"};
  constexpr int spoilt_count = sizeof spoilt / sizeof spoilt[0];
  for (int round = 0; round < 40; ++round) {
    std::string file;
    const int lines = 50 + pick(250);
    for (int line = 0; line < lines; ++line) {
      int fields = 10;
      std::string text;
      const int kind = pick(25);
      if (kind == 0) fields += pick(2) == 0 ? -1 : 1;
      const int spoilt_at = pick(2) == 0 ? 0 : pick(10);
      for (int f = 0; f < fields; ++f) {
        if (kind == 1 && f == spoilt_at) {
          text += spoilt[pick(spoilt_count)];
        } else if (kind == 2 && f == 7) {
          text += field(pick(2) == 0 ? -31 - pick(15) : 38);  // beyond -30..37, none too large
        } else {
          text += usual_field();
        }
      }
      if (kind == 3) text += " ";
      if (kind == 4) text += "\n";  // an empty line after it
      if (pick(200) == 0) text = "\x1A";
      file += text + (pick(3) == 0 ? "\n" : "\r\n");
    }
    std::vector<std::size_t> counts;
    for (int statement = 0; statement < 6; ++statement) {
      counts.push_back(static_cast<std::size_t>(pick(2) == 0 ? 10 * (1 + pick(40)) : 1 + pick(60)));
    }
    SCOPED_TRACE("round " + std::to_string(round));
    expect_fast_reading_as_general(file, counts, file.find("*0") == std::string::npos);
    if (HasFatalFailure()) return;
  }
}

// A script's long records of plain decimals between single commas, which
// the fast reading takes many at a time: records of a few to some hundred
// values, now and then one spoilt (a null value, a blank or a tab beside a
// comma, a value of another form, a token too long, a repeat, a slash),
// read as statements that end in a record and that run over several: the
// values and where each statement ends must be the one-by-one reading's and
// the general way's.
TEST_F(ValueRuns, ScriptRecordsOfCommasReadAsOneByOne) {
  std::mt19937_64 random(1231);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  auto plain = [&] {
    char value[32];
    std::snprintf(value, sizeof value, "%.4g", (pick(3) == 0 ? -1 : 1) * std::pow(10.0, pick(6000) / 1000.0 - 3.0));
    return std::string(pick(50) == 0 ? "0" : value);
  };
  // Tokens among the plain decimals, each between commas.
  const char* const spoilt[] = {"",   " 12.5",  "\t12.5", "1.5E+02", "123456789", "+4.5",         "12345678",
                                "/",  "3*0.5",  "0.5 ",   " ",       "1234.5678", "0.1234568E+02", "-0"};
  constexpr int spoilt_count = sizeof spoilt / sizeof spoilt[0];
  for (int round = 0; round < 200; ++round) {
    std::string file;
    const int records = 1 + pick(6);
    for (int r = 0; r < records; ++r) {
      // A record that starts with a comma starts with a null value when the
      // record before ended with one, or at a statement's start.
      std::string record = pick(2) == 0 ? "1,1,1" : pick(8) == 0 ? "," + plain() : plain();
      const int values = pick(3) == 0 ? pick(20) : 20 + pick(300);
      for (int v = 0; v < values; ++v) {
        if (pick(200) == 0) record += std::string(",") + spoilt[pick(spoilt_count)];
        record += "," + plain();
      }
      if (pick(10) == 0) record += ",";
      file += record + (pick(2) == 0 ? "\r\n" : "\n");
    }
    std::vector<std::size_t> counts;
    for (int statement = 0; statement < 4; ++statement) counts.push_back(static_cast<std::size_t>(1 + pick(400)));
    SCOPED_TRACE("round " + std::to_string(round) + ": " + file);
    expect_fast_reading_as_general(file, counts, file.find('*') == std::string::npos);
    if (HasFatalFailure()) return;
  }
}

// Every spelling mixed, line after line, as some files are written: most
// statements are read by the runs of known length, exponent or not.
TEST_F(ValueRuns, ManyMixedSpellingsReadAsOneByOne) { check_reals_read_as_one_by_one({12, 20, true}); }

// Files of mixed spellings larger than the record buffer, whose runs the
// fast reading gathers over many chunks and reads four at a time: lines of
// one to fifteen values of every form between blanks, tabs and commas, CR
// LF or LF, some spoilt in one of the ways that must hand over to the
// general way (a null value, a slash, a repeat, a subnormal value, a run
// too long, an exponent of another shape, a logical value), the last line
// now and then without its line feed, read as
// statements of a few values and of thousands, across the buffer's refills:
// the values and where each statement ends must be the one-by-one
// reading's and the general way's.
TEST_F(ValueRuns, MixedSpellingsAcrossRefillsReadAsOneByOne) {
  std::mt19937_64 random(1307);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  const char* const separators[] = {" ", " ", "  ", ",", ", ", " , ", "\t"};
  const char* const spoilt[] = {",",     ",,",     "/",        "3*0.5",      "2*",  "-2.5e-40",       "1.0E-38",
                                "1E-45", "1.5-3",  "+4q2",     "T",          "7.5D+0", "123456789012345", "12345678.9",
                                "0.12345678901234567E+01", "0.1234568E+03,"};
  constexpr int spoilt_count = sizeof spoilt / sizeof spoilt[0];
  for (int round = 0; round < 12; ++round) {
    std::string file;
    const int lines = 4000 + pick(8000);
    for (int line = 0; line < lines; ++line) {
      const int values = 1 + pick(15);
      std::string text = pick(6) == 0 ? "  " : "";
      for (int v = 0; v < values; ++v) {
        if (v > 0) text += separators[pick(7)];
        if (pick(3000) == 0) {
          text += spoilt[pick(spoilt_count)];
          continue;
        }
        const int kind = pick(8);
        const double magnitude = std::pow(10.0, pick(7) - 3) * (1 + pick(1000) / 1000.0);
        text += kind == 6 ? std::to_string(pick(1000)) : spelt(pick(3) == 0 ? -magnitude : magnitude, kind);
      }
      file += text + (pick(2) == 0 ? "\r\n" : "\n");
    }
    if (pick(3) == 0) file += "1.5 2.5";  // a last line without its line feed
    std::vector<std::size_t> counts;
    for (int statement = 0; statement < 12; ++statement) {
      counts.push_back(static_cast<std::size_t>(pick(2) == 0 ? 1 + pick(40) : 500 + pick(8000)));
    }
    SCOPED_TRACE("round " + std::to_string(round));
    expect_fast_reading_as_general(file, counts, file.find('*') == std::string::npos);
    if (HasFatalFailure()) return;
  }
}

// An end-of-file mark among the whole lines a scan passes from a short
// record: the fast reading stops before it just as the record-by-record
// reading does, whether the mark follows the statement's own record or a
// few lines more, and whatever the line ends.
TEST_F(ValueRuns, StopsAtAnEndOfFileMarkAmongTheLinesItScans) {
  const char* const files[] = {
      "1\n\x1A\n2\n",         "1 2\n3\n\x1A\n4\n", "1\n2\n3\n4 5\n\x1A\r\n6\n",
      "1,\n2\n\x1A\n",         "1\r\n2\r\n\x1A\r\n", "1 2 3\n4\n\x1A",
      "1\n2\n3\n",             "0.1234568E+02\n2\n\x1A\n",
  };
  for (const char* file : files) {
    for (const std::size_t count : {std::size_t{2}, std::size_t{8}}) {
      SCOPED_TRACE(std::string(file) + ", statements of " + std::to_string(count));
      const std::vector<std::size_t> counts = {count, count, count};
      keldoran::testing::connect_unit(unit, "reader.txt", file);
      std::string together_places;
      const std::string together = read_real_statements(counts, RealReading::together, &together_places);
      EXPECT_NE(together.find(" EOF"), std::string::npos);
      keldoran::testing::connect_unit(unit, "reader.txt", file);
      std::string one_by_one_places;
      EXPECT_EQ(together, read_real_statements(counts, RealReading::one_by_one, &one_by_one_places));
      EXPECT_EQ(together_places, one_by_one_places);
      keldoran::testing::connect_unit(unit, "reader.txt", file);
      EXPECT_EQ(together, read_real_statements(counts, RealReading::as_text));
    }
  }
}

}  // namespace
}  // namespace keldoran::records
