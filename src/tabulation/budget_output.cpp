#include "tabulation/budget_output.h"

#include <algorithm>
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

// A short text stored and copied as a whole block of `room` characters.
template <std::size_t room>
struct Piece {
  char text[room] = {};
  std::size_t length = 0;
};

// The start every line of a period shares: a table name, two integers and
// their commas (at most 16 + 2 * 12 + 3 characters).
using Prefix = Piece<64>;
// What a reach's lines share: its number before the values, and ",cells" and
// the line end after them, made once for the whole table.
struct ReachTexts {
  Piece<16> reach;
  Piece<16> cells;
};

// The room a line takes as it is built: each part stores its whole block
// (or for a value, shortest_text_capacity characters) where it starts.
constexpr std::size_t line_capacity = 64 + 16 + 3 * (1 + numbers::shortest_text_capacity) + 16;
// Lines built at a time: their room added to what is gathered stays within
// the buffer a line at a time would grow.
constexpr int lines_at_once = 32;

template <std::size_t room>
char* put(char* at, const Piece<room>& piece) {
  std::memcpy(at, piece.text, room);
  return at + piece.length;
}

template <std::size_t room>
void append(Piece<room>& piece, std::string_view text) {
  std::memcpy(piece.text + piece.length, text.data(), text.size());
  piece.length += text.size();
}

template <std::size_t room>
void append(Piece<room>& piece, std::int64_t value) {
  piece.length = static_cast<std::size_t>(std::to_chars(piece.text + piece.length, piece.text + room, value).ptr - piece.text);
}

char* put_value(char* at, float value) {
  *at++ = ',';
  return at + numbers::real32_to_shortest_text(value, at);
}

void write_period(records::TextWriteState& statement, const RunState& state, const BudgetTable& budget,
                  TableSlot slot, int set, int period, const std::vector<ReachTexts>& reach_texts) {
  const ReachTable& table = table_in(state, slot);
  Prefix prefix;
  append(prefix, table_file_name(slot));
  append(prefix, ",");
  append(prefix, std::int64_t{set});
  append(prefix, ",");
  append(prefix, std::int64_t{period});
  append(prefix, ",");
  for (std::int32_t first = 1; first <= state.max_reach; first += lines_at_once) {
    const std::int32_t last = std::min(state.max_reach, first + (lines_at_once - 1));
    char* const room = records::line_room(statement, static_cast<std::size_t>(last - first + 1) * line_capacity);
    char* at = room;
    for (std::int32_t reach = first; reach <= last; ++reach) {
      const InOut& sums = budget.at(slot, reach, period);
      const ReachTexts& texts = reach_texts[static_cast<std::size_t>(reach)];
      at = put(at, prefix);
      at = put(at, texts.reach);
      at = put_value(at, sums.in);
      at = put_value(at, sums.out);
      at = put_value(at, table.at(reach, period));
      at = put(at, texts.cells);
    }
    records::end_built_lines(statement, static_cast<std::size_t>(at - room));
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
  std::vector<ReachTexts> reach_texts(cells_of.size());
  for (std::int32_t reach = 1; reach <= max_reach; ++reach) {
    ReachTexts& texts = reach_texts[static_cast<std::size_t>(reach)];
    append(texts.reach, std::int64_t{reach});
    append(texts.cells, ",");
    append(texts.cells, std::int64_t{cells_of[static_cast<std::size_t>(reach)]});
    append(texts.cells, std::string_view(statement.line_end, statement.line_end_length));
  }
  // Set by set, which is the tables' order: FROM1, FROM2, FROM3, TO.
  const int sets = sets_read(state.set_count);
  for (int set = 1; set <= sets && max_reach > 0; ++set) {
    const TableSlot slot = table_of_set(set, sets);
    for (int period = 1; period <= budget.periods; ++period) {
      write_period(statement, state, budget, slot, set, period, reach_texts);
    }
  }
  records::end_text_write(statement);
}

}  // namespace keldoran::tabulation
