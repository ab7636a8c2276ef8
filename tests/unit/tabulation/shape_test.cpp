// The plain shape, read by the run, the check and the tables alike, and the
// lines a table gives a period.
#include "tabulation/shape.h"

#include <string>

#include <gtest/gtest.h>

#include "tabulation/messages.h"
#include "tabulation/table_layout.h"

namespace keldoran::tabulation {
namespace {

TEST(ShapeTest, ATablePeriodTakesALineForEveryTwentyReaches) {
  const struct {
    std::int32_t columns;
    std::int32_t lines;
  } cases[] = {{0, 1}, {1, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}, {100000, 5000}};
  for (const auto& c : cases) EXPECT_EQ(table_lines_per_period(c.columns), c.lines) << c.columns;
  EXPECT_EQ(table_elements[0].repeat, reaches_per_table_line);
}

// The run's fixed console texts name the plain shape's numbers.
TEST(ShapeTest, TheRunsMessagesNameThePlainShape) {
  EXPECT_NE(std::string(messages::cell_count_out_of_range).find("1 - " + std::to_string(plain::cells)),
            std::string::npos);
  EXPECT_NE(std::string(messages::reach_out_of_range).find("GREATER THAN " + std::to_string(plain::highest_reach) +
                                                           " OR LESS THAN " + std::to_string(plain::lowest_reach)),
            std::string::npos);
  const RunShape shape;
  EXPECT_EQ(shape.periods, plain::periods);
  EXPECT_EQ(shape.cell_capacity, plain::cells);
  EXPECT_FALSE(shape.reaches_given());
  EXPECT_LE(plain::periods, plain::period_rows);
  EXPECT_LE(plain::highest_reach, plain::reach_columns);
}

}  // namespace
}  // namespace keldoran::tabulation
