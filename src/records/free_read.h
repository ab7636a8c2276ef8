// Free-format reading: one statement takes one value per item, in order,
// from as many input records as it needs. Values are separated by blanks,
// tabs, commas or record ends; a comma may also stand for a null value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/units.h"

namespace keldoran::records {

using runtime::UnitBlock;

enum class ReadStatus { ok, end_of_file };

inline constexpr std::size_t max_text_value = 2049;

// The form of a value that an item may store.
enum class ValueForm : std::uint8_t { numeric, logical, delimited_text };

struct FreeReadState {
  UnitBlock* block = nullptr;
  bool end_of_file_branch = false;  // end of file is handed back, not reported

  // The current record and the next character to look at.
  const char* record = nullptr;
  std::size_t length = 0;
  std::size_t position = 0;
  const char* readable_end = nullptr;  // may be looked at past the record's end

  // Copies of a repeated value still to be handed out.
  std::int32_t repeat_left = 0;
  bool repeat_null = false;            // "r*": the copies are null values
  ValueForm repeat_form = ValueForm::numeric;
  const char* repeat_token = nullptr;  // numeric token, in the current record
  std::size_t repeat_token_length = 0;
  bool repeat_logical = false;

  bool slash = false;

  // The comma rule needs the last non-blank character read in the statement.
  bool seen_nonblank = false;
  char last_nonblank = 0;

  // The characters of the last delimited text value.
  std::size_t text_length = 0;
  char text[max_text_value];
};

// Takes the unit's next record. Returns end_of_file only in a statement with
// the end-of-file branch; without it, end of file ends the run.
ReadStatus begin_free_read(FreeReadState& state, std::int32_t unit, bool end_of_file_branch);
ReadStatus read_free_integer(FreeReadState& state, std::int32_t& item);
ReadStatus read_free_real(FreeReadState& state, float& item);
// The same as read_free_real for each of count items in turn.
ReadStatus read_free_reals(FreeReadState& state, float* items, std::size_t count);
ReadStatus read_free_text(FreeReadState& state, char* item, std::size_t length);
// Drops whatever the statement left unread and releases the unit.
ReadStatus end_free_read(FreeReadState& state);

}  // namespace keldoran::records
