#include "tabulation/rf_input.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "records/console.h"
#include "records/free_read.h"
#include "records/input_marks.h"
#include "records/integer_field.h"
#include "tabulation/files.h"
#include "tabulation/messages.h"
#include "tabulation/period_sums.h"
#include "tabulation/rf_pieces.h"
#include "tabulation/run_stores.h"
#include "tabulation/set_tables.h"
#include "tabulation/table_layout.h"

namespace keldoran::tabulation {
namespace {

constexpr std::size_t label_length = 6;

// The values of an RF record before the RF values; read, never used.
struct RecordHeader {
  char label[label_length] = {' ', ' ', ' ', ' ', ' ', ' '};
  std::int32_t first = 0, second = 0;
};

// One RF record: a label, three integers (the third the period number), then
// one value per cell into `row`. A null value leaves its item as it was.
void read_rf_record(std::size_t cells, RecordHeader& header, std::int32_t& period_number, float* row) {
  records::FreeReadState statement;
  records::begin_free_read(statement, rf_unit, false);
  records::read_free_text(statement, header.label, label_length);
  records::read_free_integer(statement, header.first);
  records::read_free_integer(statement, header.second);
  records::read_free_integer(statement, period_number);
  records::read_free_reals(statement, row, cells);
  records::end_free_read(statement);
}

// Where a period's values are read to. A null value keeps the same cell's
// value of the same period in the set before (zero in the first set).
// - Every value kept: the plain run's RF store, or, for a shape given on the
//   command line and an RF.TXT that cannot be read twice (a pipe), a store
//   of every cell and period. A null value leaves the store's element as
//   the set before left it.
// - One period at a time: a shape given and an RF.TXT with a position. Each
//   record's start is marked; a record with null values has them taken from
//   the same period's record of the sets before, read again from its mark.
//   Memory stays a row or two, whatever the model's size.
// - Looked at only (the check, which writes no table and must see each
//   record once): one row, read into and let go.
class RfRows {
 public:
  RfRows(RunState& state, int sets) : state_(state), cells_(state.cell_count > 0 ? static_cast<std::size_t>(state.cell_count) : 0) {
    periods_ = state.shape.periods;
    if (state.rf_store != nullptr) return;  // the plain run's store
    if (state.rf_keeping == RfKeeping::looked_at_only) {
      row_ = zero_floats(cells_);
      return;
    }
    if (state.rf_keeping == RfKeeping::every_value || records::mark_input(rf_unit).offset < 0) {
      state.rf_stride = cells_;
      state.rf_store = zero_floats(cells_ * static_cast<std::size_t>(periods_));
      return;
    }
    row_ = float_row(cells_);
    marks_.resize(static_cast<std::size_t>(sets) * static_cast<std::size_t>(periods_));
  }

  // Whether the records are read again from their marks: then, and only
  // then, a large RF.TXT may be read in pieces by more than one thread.
  bool marked() const { return !marks_.empty(); }
  // A record the run did not read itself starts at `mark`.
  void note_mark(int set, int period, const records::InputMark& mark) { marks_[mark_index(set, period)] = mark; }

  // Reads the record of `period` in set `set` (from 0); returns its values.
  const float* read(int set, int period, RecordHeader& header) {
    if (state_.rf_store != nullptr) {
      float* row = state_.rf_store + static_cast<std::size_t>(period - 1) * state_.rf_stride;
      read_rf_record(cells_, header, state_.period_number, row);
      return row;
    }
    if (state_.rf_keeping == RfKeeping::looked_at_only) {
      read_rf_record(cells_, header, state_.period_number, row_);
      return row_;
    }
    marks_[mark_index(set, period)] = records::mark_input(rf_unit);
    mark_unread(row_, cells_);
    read_rf_record(cells_, header, state_.period_number, row_);
    if (any_unread(row_, cells_)) fill_from_sets_before(set, period);
    return row_;
  }

 private:
  std::size_t mark_index(int set, int period) const {
    return static_cast<std::size_t>(set) * static_cast<std::size_t>(periods_) + static_cast<std::size_t>(period - 1);
  }

  // The null values of the row just read, from the same period's records of
  // the sets before, latest first; what no set gives is zero. Reading then
  // goes on where it was.
  void fill_from_sets_before(int set, int period) {
    if (earlier_row_ == nullptr) earlier_row_ = float_row(cells_);
    const records::InputMark here = records::mark_input(rf_unit);
    for (int earlier = set - 1; earlier >= 0 && any_unread(row_, cells_); --earlier) {
      records::return_to_mark(rf_unit, marks_[mark_index(earlier, period)]);
      RecordHeader header;
      std::int32_t period_number = 0;
      mark_unread(earlier_row_, cells_);
      read_rf_record(cells_, header, period_number, earlier_row_);
      for (std::size_t c = 0; c < cells_; ++c) {
        if (unread(row_[c])) row_[c] = earlier_row_[c];
      }
    }
    for (std::size_t c = 0; c < cells_; ++c) {
      if (unread(row_[c])) row_[c] = 0.0f;
    }
    records::return_to_mark(rf_unit, here);
  }

  RunState& state_;
  std::size_t cells_;
  int periods_ = 0;
  float* row_ = nullptr;
  float* earlier_row_ = nullptr;
  std::vector<records::InputMark> marks_;
};

// A record that a piece's thread read and summed: its sums put into place.
void place_piece_record(RunState& state, RfRows& rows, int set, int period, const PieceTurn& turn, TableSlot slot,
                        BudgetTable* budget) {
  rows.note_mark(set - 1, period, turn.start);
  state.period_number = turn.record->period_number;
  if (state.period_number != period) records::write_console_message(messages::periods_not_matching);
  ReachTable& table = table_in(state, slot);
  std::memcpy(&table.at(table.first_reach, period), turn.totals, static_cast<std::size_t>(table.columns) * sizeof(float));
  if (budget != nullptr) {
    const std::size_t reaches = static_cast<std::size_t>(budget->reaches) + 1;
    std::memcpy(&budget->sums[(static_cast<std::size_t>(slot) * budget->periods + (period - 1)) * reaches], turn.sums,
                reaches * sizeof(InOut));
  }
}

// Set `set` (from 1) into the table of `slot`.
void read_set(RunState& state, RfRows& rows, RfPieces* pieces, int set, RecordHeader& header, TableSlot slot,
              BudgetTable* budget, const std::vector<CellRun>& runs) {
  ReachTable& table = table_in(state, slot);
  for (int period = 1; period <= state.shape.periods; ++period) {
    if (pieces != nullptr) {
      const PieceTurn turn = pieces->turn();
      if (turn.record != nullptr && !turn.record->for_the_run) {
        place_piece_record(state, rows, set, period, turn, slot, budget);
        continue;
      }
    }
    const float* row = rows.read(set - 1, period, header);
    if (state.period_number != period) records::write_console_message(messages::periods_not_matching);
    // The period's values, cell by cell, beside the cells' reaches.
    if (budget == nullptr) {
      accumulate(runs, table, period, row);
    } else {
      add_period_with_budget(table, *budget, slot, period, row, state.cells, state.cell_count);
    }
  }
}

}  // namespace

std::int32_t read_set_count() { return records::read_fixed_integer(control_unit, set_count_columns); }

void read_rf_sets(RunState& state, BudgetTable* budget) {
  provide_tables(state);
  const int sets = sets_read(state.set_count);
  RfRows rows(state, sets);
  RecordHeader header;
  std::optional<RfPieces> pieces;
  if (rows.marked() && state.reading_threads > 1) {
    pieces.emplace(state, budget, static_cast<std::size_t>(sets) * static_cast<std::size_t>(state.shape.periods),
                   state.reading_threads);
  }
  RfPieces* const in_pieces = pieces ? &*pieces : nullptr;
  const std::vector<CellRun> runs = cell_runs(state.cells, state.cell_count);
  for (int set = 1; set <= sets; ++set) {
    read_set(state, rows, in_pieces, set, header, table_of_set(set, sets), budget, runs);
  }
  if (in_pieces != nullptr) in_pieces->finish();
}

}  // namespace keldoran::tabulation
