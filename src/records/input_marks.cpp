/*
 * Saves and restores a unit's reading place as a file offset paired with a record count, holding
 * the unit from acquire to release in both directions.
 */
#include "records/input_marks.h"

#include "platform/platform.h"
#include "runtime/unit_connection.h"
#include "runtime/unit_failures.h"

namespace keldoran::records {

using namespace runtime;

InputMark mark_input(std::int32_t unit) {
  UnitBlock& block = acquire_unit(unit);
  InputMark mark;
  // For example, a file offset of 4096 with 500 bytes still unread in the buffer gives a mark at
  // 3596.
  const std::int64_t file_offset = platform::read_offset(block.file);
  // The bytes in the record buffer not yet cut into records come before the
  // file's offset.
  if (file_offset >= 0) mark.offset = file_offset - static_cast<std::int64_t>(block.input_end - block.input_begin);
  mark.record_count = block.record_count;
  release_unit(unit);
  return mark;
}

void return_to_mark(std::int32_t unit, const InputMark& mark) {
  UnitBlock& block = acquire_unit(unit);
  if (const std::uint32_t error = platform::seek_for_read(block.file, static_cast<std::uint64_t>(mark.offset));
      error != 0) {
    block.last_os_error = error;
    report_unit_failure(UnitAction::release, conditions::read_error, block);
  }
  // The buffered bytes belong to the old place, and a set input_exhausted would make
  // next_input_record report end of file without reading.
  block.input_begin = block.input_end = 0;
  block.input_exhausted = false;
  block.record_count = mark.record_count;
  release_unit(unit);
}

}  // namespace keldoran::records
