#include "tabulation/rf_input.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "records/console.h"
#include "records/free_read.h"
#include "records/input_marks.h"
#include "records/integer_field.h"
#include "tabulation/files.h"
#include "tabulation/messages.h"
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

// Adds the period's values by reach, in cell order, each sum rounded to
// single precision. Neighbouring cells mostly belong to one reach: its total
// is kept in a register while they do, rather than stored and loaded again
// for every cell.
void accumulate(const RunState& state, ReachTable& table, int period, const float* row) {
  if (state.cell_count < 1) return;
  std::int32_t reach = state.cells[0].reach;
  float total = table.at(reach, period);
  for (std::int32_t cell = 1; cell <= state.cell_count; ++cell) {
    const std::int32_t cell_reach = state.cells[cell - 1].reach;
    if (cell_reach != reach) {
      table.at(reach, period) = total;
      reach = cell_reach;
      total = table.at(reach, period);
    }
    total = total + row[cell - 1];
  }
  table.at(reach, period) = total;
}

// A row read one period at a time starts filled with a NaN that no value
// read can give (the reader takes no NaN, infinity or other letters): what
// still holds it afterwards was a null value.
constexpr std::uint32_t unread_bits = 0x7FC0DEADu;

bool unread(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == unread_bits;
}

void mark_unread(float* row, std::size_t cells) {
  float unread_value;
  std::memcpy(&unread_value, &unread_bits, sizeof unread_value);
  for (std::size_t c = 0; c < cells; ++c) row[c] = unread_value;
}

bool any_unread(const float* row, std::size_t cells) {
  // Compared as bits, all of the row at once: no early exit for the usual
  // row without any.
  const std::uint32_t* bits = reinterpret_cast<const std::uint32_t*>(row);
  std::uint32_t found = 0;
  for (std::size_t c = 0; c < cells; ++c) found |= static_cast<std::uint32_t>(bits[c] == unread_bits);
  return found != 0;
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

// Set `set` (from 1) into the table of `slot`.
void read_set(RunState& state, RfRows& rows, int set, RecordHeader& header, TableSlot slot, BudgetTable* budget) {
  ReachTable& table = table_in(state, slot);
  for (int period = 1; period <= state.shape.periods; ++period) {
    const float* row = rows.read(set - 1, period, header);
    if (state.period_number != period) records::write_console_message(messages::periods_not_matching);
    // The period's values, cell by cell, beside the cells' reaches.
    if (budget == nullptr) {
      accumulate(state, table, period, row);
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
  for (int set = 1; set <= sets; ++set) read_set(state, rows, set, header, table_of_set(set, sets), budget);
}

}  // namespace keldoran::tabulation
