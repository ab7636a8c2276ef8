// The steps of a free-format statement that its general reading and its
// fast reading (value_runs.cpp) share: taking the next record, meeting the
// end of the file, failing, and keeping the last non-blank character read,
// which the comma rule needs.
#pragma once

#include "records/internal/free_read_state.h"
#include "records/input_records.h"
#include "records/internal/observed_reads.h"
#include "runtime/unit_connection.h"
#include "runtime/unit_failures.h"

namespace keldoran::records::free_read_steps {

[[noreturn]] inline void fail(FreeReadState& state, runtime::Condition condition) {
  if (state.observer != nullptr) observed::failure(state, condition.value == runtime::conditions::end_of_file.value);
  runtime::report_unit_failure(runtime::UnitAction::release, condition, *state.block);
}

// End of file: handed back in a statement with the branch, the end-of-file
// condition otherwise.
inline ReadStatus reached_end_of_file(FreeReadState& state) {
  if (!state.end_of_file_branch) fail(state, runtime::conditions::end_of_file);
  if (state.observer != nullptr) observed::end_of_file(state);
  runtime::release_unit(state.block->unit);
  state.block = nullptr;
  return ReadStatus::end_of_file;
}

// Makes the unit's next record the statement's; false at the end of the
// file.
inline bool take_record(FreeReadState& state) {
  InputRecord record = next_input_record(*state.block);
  if (record.end_of_file) return false;
  state.record = record.data;
  state.length = record.length;
  state.readable_end = record.readable_end;
  state.position = 0;
  return true;
}

inline void saw(FreeReadState& state, char c) {
  state.seen_nonblank = true;
  state.last_nonblank = c;
}

}  // namespace keldoran::records::free_read_steps
