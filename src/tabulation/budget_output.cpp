#include "tabulation/budget_output.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "numbers/real32_shortest.h"
#include "records/text_lines.h"
#include "tabulation/files.h"

namespace keldoran::tabulation {
namespace {

constexpr std::string_view header = "table,set,period,reach,in,out,net,cells";

// Longest line: a table name, four integers, three values and seven commas.
constexpr std::size_t line_capacity = 16 + 4 * 12 + 3 * numbers::shortest_text_capacity + 8;

// The start every line of a period shares: a table name and two integers.
constexpr std::size_t prefix_room = 64;
static_assert(prefix_room >= 16 + 2 * 12 + 3 && prefix_room <= line_capacity);

// A line built in place from its start.
class Line {
 public:
  explicit Line(char* start) : start_(start), end_(start) {}
  void text(std::string_view part) {
    std::memcpy(end_, part.data(), part.size());
    end_ += part.size();
  }
  void integer(std::int64_t value) { end_ = std::to_chars(end_, start_ + line_capacity, value).ptr; }
  void real(float value) { end_ += numbers::real32_to_shortest_text(value, end_); }
  void comma() { *end_++ = ','; }
  // A line's start of at most prefix_room characters, copied as a whole
  // block (the line has room for it) rather than by its length.
  void prefix(const Line& start) {
    std::memcpy(end_, start.data(), prefix_room);
    end_ += start.size();
  }
  const char* data() const { return start_; }
  std::size_t size() const { return static_cast<std::size_t>(end_ - start_); }

 private:
  char* start_;
  char* end_;
};

void write_period(records::TextWriteState& statement, const RunState& state, const BudgetTable& budget,
                  TableSlot slot, int set, int period, const std::vector<std::int32_t>& cells_of) {
  const ReachTable& table = table_in(state, slot);
  // What every line of the period starts with: table,set,period,
  char prefix_chars[line_capacity] = {};
  Line prefix(prefix_chars);
  prefix.text(table_file_name(slot));
  for (const std::int64_t number : {std::int64_t{set}, std::int64_t{period}}) {
    prefix.comma();
    prefix.integer(number);
  }
  prefix.comma();
  for (std::int32_t reach = 1; reach <= state.max_reach; ++reach) {
    const InOut& sums = budget.at(slot, reach, period);
    Line line(records::line_room(statement, line_capacity));
    line.prefix(prefix);
    line.integer(reach);
    for (const float value : {sums.in, sums.out, table.at(reach, period)}) {
      line.comma();
      line.real(value);
    }
    line.comma();
    line.integer(cells_of[reach]);
    records::end_built_line(statement, line.size());
  }
}

}  // namespace

void write_budget(const RunState& state, const BudgetTable& budget) {
  records::TextWriteState statement;
  records::begin_text_write(statement, budget_unit);
  records::add_text_line(statement, header.data(), header.size());
  const std::int32_t max_reach = state.max_reach > 0 ? state.max_reach : 0;
  std::vector<std::int32_t> cells_of(static_cast<std::size_t>(max_reach) + 1, 0);
  for (std::int32_t cell = 0; cell < state.cell_count; ++cell) {
    const std::int32_t reach = state.cells[cell].reach;
    if (reach >= 1 && reach <= max_reach) ++cells_of[reach];
  }
  // Set by set, which is the tables' order: FROM1, FROM2, FROM3, TO.
  const int sets = sets_read(state.set_count);
  for (int set = 1; set <= sets && max_reach > 0; ++set) {
    const TableSlot slot = table_of_set(set, sets);
    for (int period = 1; period <= budget.periods; ++period) {
      write_period(statement, state, budget, slot, set, period, cells_of);
    }
  }
  records::end_text_write(statement);
}

}  // namespace keldoran::tabulation
