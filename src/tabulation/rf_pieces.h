// A large RF.TXT read by more than one thread.
//
// The file is cut into pieces of about equal size. The run's own thread
// reads the first piece as always; a thread of its own reads each of the
// others, from the first line there that looks like a record's start (its
// first character other than a blank is not a number's), one record at a
// time to the next piece, on a second reader of the file. It keeps what the
// run needs of each record: where it starts, its period number, and its sums
// by reach made just as the run makes them, in cell order from zero, so that
// the run only has to put them into place.
//
// Only the run's own reading says where records start. When it reaches a
// piece's first record exactly, the piece's records are the run's next
// ones: each table entry takes one record alone (every set fills a table of
// its own), so sums made apart are the sums the run would make. When the
// run passes the place, the piece was read from the middle of a record and
// is dropped; the run reads on itself. Whatever a piece's thread cannot take
// alone is left to the run: a record with null values or a slash (its
// values come from the sets before), and a record that fails to read, which
// ends the piece (the run meets the failure itself, and reports it as a run
// on one thread would).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "records/input_marks.h"
#include "records/own_input.h"
#include "tabulation/budget_table.h"
#include "tabulation/run_state.h"

namespace keldoran::platform {
struct Thread;
}  // namespace keldoran::platform

namespace keldoran::tabulation {

// Below this size RF.TXT is read on one thread: starting and joining threads
// and the second reader cost more than they save.
inline constexpr std::int64_t pieces_from_bytes = std::int64_t{64} << 20;
// The rows of cells the pieces' threads hold together stay within this.
inline constexpr std::int64_t piece_row_bytes = std::int64_t{64} << 20;

struct PieceRecord {
  records::InputMark start;  // its record_count: the piece's records before it
  std::int32_t period_number = 0;
  bool for_the_run = false;  // null values or a slash: the run reads it itself
};

struct RfPiece {
  // Given before its thread starts.
  const RunState* state = nullptr;
  std::int32_t budget_reaches = -1;  // -1: no budget sums
  std::int64_t split_at = 0;         // where it looks for its first record
  std::int64_t next_split = 0;       // it reads the records that start before this
  std::size_t record_limit = 0;      // the statements the run reads at most
  records::OwnInput input;           // opened by the run's thread, at split_at - 1
  platform::Thread* thread = nullptr;
  // What its thread found.
  std::int64_t start = -1;  // its first record's offset; -1: none found
  std::vector<PieceRecord> records;
  std::vector<float> totals;  // a table row per record
  std::vector<InOut> sums;    // budget_reaches + 1 per record
  records::InputMark end;     // where the record after its last starts
};

// A piece record the run takes: its sums, to be put into place, or, with
// for_the_run, to be read by the run, the unit moved to its start already.
struct PieceTurn {
  const PieceRecord* record = nullptr;  // nullptr: the run reads on as always
  records::InputMark start;
  const float* totals = nullptr;
  const InOut* sums = nullptr;
};

class RfPieces {
 public:
  // Starts the threads of the pieces after the first, when RF.TXT is a file
  // of pieces_from_bytes or more after `from`, the run's place in it.
  RfPieces(const RunState& state, const BudgetTable* budget, std::size_t statements, int threads);
  ~RfPieces();
  RfPieces(const RfPieces&) = delete;
  RfPieces& operator=(const RfPieces&) = delete;

  // Before each statement of the run.
  PieceTurn turn();
  // After the run's last statement: the unit is left where the run on one
  // thread would leave it.
  void finish();

 private:
  void leave_piece();

  std::vector<std::unique_ptr<RfPiece>> pieces_;
  std::size_t next_ = 0;        // the first piece the run has not reached
  RfPiece* current_ = nullptr;  // the piece whose records the run takes
  std::size_t taken_ = 0;
  std::int32_t base_count_ = 0;  // the run's record count at its start
  bool owed_ = false;            // the last record taken was not read by the run
};

}  // namespace keldoran::tabulation
