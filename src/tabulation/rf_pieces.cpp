#include "tabulation/rf_pieces.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/platform.h"
#include "records/free_read.h"
#include "records/input_records.h"
#include "records/own_input.h"
#include "runtime/unit_failures.h"
#include "tabulation/files.h"
#include "tabulation/period_sums.h"
#include "tabulation/set_tables.h"

namespace keldoran::tabulation {
namespace {

// How far past its split a piece looks for a line that starts a record.
constexpr std::int64_t search_bytes = std::int64_t{4} << 20;

// A record's first value is its label: a line whose first character other
// than a blank starts a number is the middle of a record.
bool may_start_record(const records::InputRecord& line) {
  for (std::size_t i = 0; i < line.length; ++i) {
    const char c = line.data[i];
    if (c == ' ' || c == '\t') continue;
    return !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ',');
  }
  return false;
}

void move_to(records::OwnInput& input, const records::InputMark& mark) {
  runtime::UnitBlock& block = input.block;
  if (platform::seek_for_read(block.file, static_cast<std::uint64_t>(mark.offset)) != 0) {
    throw runtime::QuietUnitFailure{};
  }
  block.input_begin = block.input_end = 0;
  block.input_exhausted = false;
  block.record_count = mark.record_count;
}

// Moves the input to the first line at or after the piece's split that may
// start a record; false when none does within search_bytes.
bool find_first_record(records::OwnInput& input, RfPiece& piece) {
  // From the character before the split: the rest of the line it ends, an
  // empty one when the split starts a line, is passed over.
  records::next_input_record(input.block);
  for (;;) {
    const records::InputMark here = records::own_input_mark(input);
    if (here.offset >= piece.next_split || here.offset - piece.split_at > search_bytes) return false;
    const records::InputRecord line = records::next_input_record(input.block);
    if (line.end_of_file) return false;
    if (may_start_record(line)) {
      move_to(input, {here.offset, 0});
      piece.start = here.offset;
      return true;
    }
  }
}

// Reads one record into `row`; its period number comes back.
std::int32_t read_record(runtime::UnitBlock& block, float* row, std::size_t cells) {
  records::FreeReadState statement;
  records::begin_free_read_on(statement, block);
  char label[6];
  std::int32_t first = 0, second = 0, period_number = 0;
  records::read_free_text(statement, label, sizeof label);
  records::read_free_integer(statement, first);
  records::read_free_integer(statement, second);
  records::read_free_integer(statement, period_number);
  mark_unread(row, cells);
  records::read_free_reals(statement, row, cells);
  return period_number;
}

// The thread of one piece.
void read_piece(void* argument) {
  RfPiece& piece = *static_cast<RfPiece*>(argument);
  const RunState& state = *piece.state;
  const std::size_t cells = state.cell_count > 0 ? static_cast<std::size_t>(state.cell_count) : 0;
  runtime::QuietUnitFailures quiet;
  records::OwnInput& input = piece.input;
  records::InputMark here;
  try {
    if (find_first_record(input, piece)) {
      const ReachTable& shape = state.from1_table;
      std::vector<float> row(cells);
      const std::vector<CellRun> runs = cell_runs(state.cells, state.cell_count);
      std::vector<float> scratch_totals(static_cast<std::size_t>(shape.columns));
      ReachTable scratch{scratch_totals.data(), shape.columns, shape.first_reach};
      std::optional<BudgetTable> scratch_budget;
      if (piece.budget_reaches >= 0) scratch_budget.emplace(1, piece.budget_reaches);
      for (;;) {
        here = records::own_input_mark(input);
        if (here.offset >= piece.next_split || piece.records.size() == piece.record_limit) break;
        PieceRecord record{here, read_record(input.block, row.data(), cells), any_unread(row.data(), cells)};
        std::fill(scratch_totals.begin(), scratch_totals.end(), 0.0f);
        if (!record.for_the_run) {
          if (scratch_budget) {
            std::fill(scratch_budget->sums.begin(), scratch_budget->sums.end(), InOut{});
            add_period_with_budget(scratch, *scratch_budget, TableSlot::from1, 1, row.data(), state.cells,
                                   state.cell_count);
          } else {
            accumulate(runs, scratch, 1, row.data());
          }
        }
        piece.totals.insert(piece.totals.end(), scratch_totals.begin(), scratch_totals.end());
        if (scratch_budget) {
          piece.sums.insert(piece.sums.end(), scratch_budget->sums.begin(),
                            scratch_budget->sums.begin() + piece.budget_reaches + 1);
        }
        piece.records.push_back(record);
      }
    }
  } catch (...) {
    // The record that failed (or that memory could not be found for) and
    // those after it are the run's to read.
  }
  piece.end = here;
  // A piece whose last record is cut short ends before it.
  piece.totals.resize(piece.records.size() * static_cast<std::size_t>(state.from1_table.columns));
  if (piece.budget_reaches >= 0) {
    piece.sums.resize(piece.records.size() * static_cast<std::size_t>(piece.budget_reaches + 1));
  }
  records::close_own_input(input);
}

}  // namespace

RfPieces::RfPieces(const RunState& state, const BudgetTable* budget, std::size_t statements, int threads) {
  const std::int64_t from = records::mark_input(rf_unit).offset;
  const std::int64_t length = from >= 0 ? records::input_length(rf_unit) : -1;
  if (state.cell_count < 1 || length - from < pieces_from_bytes) return;
  // Each piece's thread holds a row of the model's cells: no more of them
  // than fit in the memory a piece may take.
  const std::int64_t row_bytes = std::int64_t{state.cell_count} * static_cast<std::int64_t>(sizeof(float));
  threads = static_cast<int>(std::min<std::int64_t>(threads, 1 + piece_row_bytes / row_bytes));
  if (threads < 2) return;
  const std::int64_t piece_size = (length - from) / threads;
  for (int i = 1; i < threads; ++i) {
    auto piece = std::make_unique<RfPiece>();
    piece->state = &state;
    piece->budget_reaches = budget != nullptr ? budget->reaches : -1;
    piece->split_at = from + piece_size * i;
    piece->next_split = i + 1 < threads ? from + piece_size * (i + 1) : length + 1;
    piece->record_limit = statements;
    // The file is opened here: the unit table is the run's thread's alone.
    if (!records::open_own_input(piece->input, rf_unit, piece->split_at - 1)) break;
    pieces_.push_back(std::move(piece));
  }
  for (auto& piece : pieces_) piece->thread = platform::start_thread(read_piece, piece.get());
}

RfPieces::~RfPieces() {
  for (auto& piece : pieces_) {
    platform::join_thread(piece->thread);
    records::close_own_input(piece->input);
  }
}

PieceTurn RfPieces::turn() {
  if (current_ == nullptr && next_ == pieces_.size()) return {};
  if (current_ != nullptr) {
    if (taken_ < current_->records.size()) {
      const std::size_t index = taken_++;
      const PieceRecord& record = current_->records[index];
      PieceTurn turn{&record, {record.start.offset, base_count_ + record.start.record_count}};
      owed_ = !record.for_the_run;
      if (record.for_the_run) {
        records::return_to_mark(rf_unit, turn.start);
        return turn;
      }
      turn.totals = current_->totals.data() + index * static_cast<std::size_t>(current_->state->from1_table.columns);
      if (current_->budget_reaches >= 0) {
        turn.sums = current_->sums.data() + index * static_cast<std::size_t>(current_->budget_reaches + 1);
      }
      return turn;
    }
    leave_piece();
  }
  // The run's own reading: does the next piece start just here?
  const records::InputMark here = records::mark_input(rf_unit);
  while (next_ < pieces_.size() && here.offset >= pieces_[next_]->split_at) {
    RfPiece& piece = *pieces_[next_];
    platform::join_thread(piece.thread);
    piece.thread = nullptr;
    if (here.offset < piece.start) break;  // not there yet
    ++next_;
    if (here.offset == piece.start && !piece.records.empty()) {
      current_ = &piece;
      taken_ = 0;
      base_count_ = here.record_count;
      return turn();
    }
  }
  return {};
}

// The run reads on from the end of the piece's records.
void RfPieces::leave_piece() {
  if (owed_) {
    const records::InputMark& end =
        taken_ < current_->records.size() ? current_->records[taken_].start : current_->end;
    records::return_to_mark(rf_unit, {end.offset, base_count_ + end.record_count});
  }
  owed_ = false;
  current_ = nullptr;
}

void RfPieces::finish() {
  if (current_ != nullptr) leave_piece();
}

}  // namespace keldoran::tabulation
