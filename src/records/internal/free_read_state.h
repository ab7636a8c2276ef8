// What a free-format statement keeps while it reads: its unit, its current
// record and place in it, a repeated value's copies still to hand out, and
// what the comma rule and text values need. The reader (free_read.cpp), its
// shared steps, its fast reading of runs of values and the spans that
// reading scans all work on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/units.h"

namespace keldoran::records {
class RunObserver;  // the dry run's watcher: only its address is held here
}  // namespace keldoran::records

namespace keldoran::records {

using runtime::UnitBlock;

enum class ReadStatus { ok, end_of_file };

inline constexpr std::size_t max_text_value = 2049;

// The form of a value that an item may store. Undelimited text is a text
// item's word, kept where it stands in the record; delimited text is copied
// into the state, its doubled delimiters made single.
enum class ValueForm : std::uint8_t { numeric, logical, delimited_text, undelimited_text };

struct FreeReadState {
  UnitBlock* block = nullptr;
  bool end_of_file_branch = false;  // end of file is handed back, not reported
  RunObserver* observer = nullptr;  // the dry run's; nullptr in a run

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

}  // namespace keldoran::records
