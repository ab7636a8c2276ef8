// Fixed-field records: the exponent-form field and table statements as
// records on a file.
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/fixed_records.h"
#include "support/unit_file_fixture.h"
#include "tabulation/table_layout.h"

namespace keldoran::records {

using namespace runtime;
namespace {

std::string field(float value) {
  char out[12];
  format_exponent_field(value, 12, 4, out);
  return std::string(out, 12);
}

TEST(ExponentField, FiniteValuesZerosAndSpecials) {
  struct Case {
    float value;
    const char* text;
  };
  const std::vector<Case> cases = {
      {1.5f, "  0.1500E+01"},
      {-0.25f, " -0.2500E+00"},
      {0.0f, "  0.0000E+00"},
      {-0.0f, "  0.0000E+00"},  // a negative zero shows no sign
      {1.0f, "  0.1000E+01"},
      {0.5f, "  0.5000E+00"},
      {123.456f, "  0.1235E+03"},
      {1.0e10f, "  0.1000E+11"},
      {FLT_MAX, "  0.3403E+39"},
      {-FLT_MAX, " -0.3403E+39"},
      {std::numeric_limits<float>::denorm_min(), "  0.1401E-44"},
      {9.99996f, "  0.1000E+02"},  // the rounding carry raises the exponent
      {1234.6f, "  0.1235E+04"},
      {1234.5f, "  0.1234E+04"},   // a tie at the fifth digit goes to the even digit
      {0.1f, "  0.1000E+00"},
      {1e-5f, "  0.1000E-04"},
      {std::numeric_limits<float>::infinity(), " Infinity   "},
      {-std::numeric_limits<float>::infinity(), " -Infinity  "},
      {std::numeric_limits<float>::quiet_NaN(), " NaN        "},
      {-std::numeric_limits<float>::quiet_NaN(), " NaN        "},
  };
  for (const Case& c : cases) EXPECT_EQ(field(c.value), c.text) << c.value;
}

TEST(ExponentField, TooNarrowAFieldIsFilledWithAsterisks) {
  char out[6];
  format_exponent_field(1.5f, 6, 4, out);
  EXPECT_EQ(std::string(out, 6), "******");
}

class FixedRecords : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { keldoran::testing::disable_traceback(); }
};

constexpr std::int32_t table_unit = 21;

std::string write_statements(const std::vector<std::vector<float>>& statements, const std::string& before = "") {
  const std::string path = keldoran::testing::connect_unit(table_unit, "table.txt", before);
  for (const std::vector<float>& values : statements) {
    FixedWriteState state;
    begin_fixed_write(state, table_unit, tabulation::table_layout);
    for (float value : values) write_fixed_real(state, value);
    end_fixed_write(state);
  }
  return keldoran::testing::read_bytes(path);
}

std::vector<std::size_t> line_lengths(const std::string& bytes) {
  std::vector<std::size_t> lengths;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lengths.push_back(end - start);
  }
  EXPECT_EQ(start, bytes.size()) << "every record ends with CR LF";
  return lengths;
}

TEST_F(FixedRecords, TableStatementsBecomeRecordsOfTwentyFields) {
  EXPECT_EQ(write_statements({{1.5f, -0.25f, 0.0f}}), "  0.1500E+01 -0.2500E+00  0.0000E+00\r\n");
  EXPECT_EQ(write_statements({{}}), "\r\n");
  EXPECT_EQ(write_statements({{}, {1.0f}, {}}), "\r\n  0.1000E+01\r\n\r\n");
  struct Case {
    std::size_t values;
    std::vector<std::size_t> lengths;
  };
  for (const Case& c : {Case{20, {240}}, Case{21, {240, 12}}, Case{40, {240, 240}}, Case{50, {240, 240, 120}}}) {
    std::vector<float> values(c.values);
    for (std::size_t k = 0; k < c.values; ++k) values[k] = static_cast<float>(k + 1);
    const std::string bytes = write_statements({values, {2.0f}});
    std::vector<std::size_t> expected = c.lengths;
    expected.push_back(12);  // the next statement starts a new record
    EXPECT_EQ(line_lengths(bytes), expected) << c.values << " values";
    // Value k stands in record ceil(k/20), columns 12j-11 to 12j.
    const std::size_t last = c.values;
    const std::size_t record = (last + 19) / 20;
    const std::size_t column = 12 * (last - 20 * (record - 1)) - 11;
    const std::size_t offset = (record - 1) * 242 + column - 1;
    char expected_field[12];
    format_exponent_field(static_cast<float>(last), 12, 4, expected_field);
    EXPECT_EQ(bytes.substr(offset, 12), std::string(expected_field, 12));
  }
}

// write_fixed_reals places a run of values at once where it fits: the bytes
// must be those of one write_fixed_real per value, whatever the layout
// (fields between literals and skips, more values than the layout's fields,
// a field too narrow) and however the gathered records meet the buffer's
// end (700 values make records past the 8192-byte buffer).
TEST_F(FixedRecords, ARunOfValuesGivesTheRecordsOfOneValueAtATime) {
  const LayoutElement framed[] = {{LayoutElement::Kind::literal, 0, "<", 1, 0},
                                  {LayoutElement::Kind::field, 12, {}, 3, 4},
                                  {LayoutElement::Kind::column_skip, 2, {}, 1, 0},
                                  {LayoutElement::Kind::field, 11, {}, 2, 5}};
  const LayoutElement narrow[] = {{LayoutElement::Kind::field, 6, {}, 4, 4}};
  const RecordLayout layouts[] = {tabulation::table_layout, {framed, 4}, {narrow, 1}};
  const float specials[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), -0.0f, 0.0f, -1.5e-40f, 9.99996f};
  for (const RecordLayout& layout : layouts) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{20},
                                    std::size_t{21}, std::size_t{700}}) {
      std::vector<float> values(count);
      for (std::size_t k = 0; k < count; ++k) {
        values[k] = k < std::size(specials) ? specials[k] : static_cast<float>(k) * -1.37e3f;
      }
      std::string outputs[2];
      for (int batch = 0; batch < 2; ++batch) {
        const std::string path = keldoran::testing::connect_unit(table_unit, "run.txt", "");
        for (int statement = 0; statement < 30; ++statement) {
          FixedWriteState state;
          begin_fixed_write(state, table_unit, layout, statement < 29 ? Delivery::gather : Delivery::write);
          if (batch == 1) {
            write_fixed_reals(state, values.data(), values.size());
          } else {
            for (float value : values) write_fixed_real(state, value);
          }
          end_fixed_write(state);
        }
        outputs[batch] = keldoran::testing::read_bytes(path);
      }
      EXPECT_EQ(outputs[1], outputs[0]) << layout.count << " elements, " << count << " values";
    }
  }
}

TEST_F(FixedRecords, AFileIsCutAtItsFirstRecordOnly) {
  const std::string old(5000, 'x');
  EXPECT_EQ(write_statements({{1.0f}, {0.5f}}, old), "  0.1000E+01\r\n  0.5000E+00\r\n");
}

// A record has no length limit: one longer than the unit's 8192-byte buffer
// grows it and is still written whole, in one piece.
TEST_F(FixedRecords, RecordsLongerThanTheBufferAreWrittenWhole) {
  constexpr std::int32_t long_unit = 23;
  struct Case {
    std::size_t skip;
    std::size_t text_length;
  };
  // 8189 columns of text fill the buffer with CR LF; one more does not; then
  // far more than one growth step; then a skip alone past the buffer's end.
  for (const Case& c : {Case{1, 8189}, Case{1, 8190}, Case{1, 20000}, Case{9000, 1}}) {
    const std::string text(c.text_length, 'M');
    const LayoutElement elements[] = {
        {LayoutElement::Kind::column_skip, static_cast<int>(c.skip), {}, 1, 0},
        {LayoutElement::Kind::literal, 0, text, 1, 0}};
    const RecordLayout layout{elements, 2};
    const std::string path = keldoran::testing::connect_unit(long_unit, "long.txt", "");
    FixedWriteState state;
    begin_fixed_write(state, long_unit, layout);
    end_fixed_write(state);
    EXPECT_EQ(keldoran::testing::read_bytes(path), std::string(c.skip, ' ') + text + "\r\n")
        << "skip " << c.skip << ", text " << c.text_length;
  }
}

}  // namespace
}  // namespace keldoran::records
