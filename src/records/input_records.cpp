/*
 * Cuts a unit's file into records that point straight into the unit's buffer instead of being
 * copied. next_input_record looks for a line feed and has fill_buffer fetch more bytes until one
 * turns up, while take_read_lines steps over several lines already in the buffer at once. Both
 * move input_begin past what they take and add it to record_count, which leaves out the
 * end-of-file mark.
 */
#include "records/input_records.h"

#include <cstring>

#include "runtime/unit_failures.h"
#include "runtime/units.h"

namespace keldoran::records {

using namespace runtime;
namespace {

// Moves the unread bytes to the front of the buffer, doubles it when it is
// full, and reads what fits. Returns false at the end of the file.
bool fill_buffer(UnitBlock& block) {
  if (block.input_begin > 0) {
    std::memmove(block.buffer, block.buffer + block.input_begin, block.input_end - block.input_begin);
    block.input_end -= block.input_begin;
    block.input_begin = 0;
  }
  // With the unread bytes at the front, a full buffer means one unfinished line fills it, so only
  // then is it doubled.
  if (block.input_end == block.capacity && !grow_record_buffer(block, block.capacity * 2)) {
    if (const std::size_t limit = record_buffer_limit(); limit != 0 && block.capacity * 2 > limit) {
      report_unit_failure_with_note(UnitAction::release, conditions::record_too_long, block,
                                    "a line of this file is longer than any record of this model's shape can need");
    }
    report_unit_failure(UnitAction::release, conditions::record_too_long, block);
  }
  platform::IoResult got = platform::read_bytes(block.file, block.buffer + block.input_end,
                                                block.capacity - block.input_end);
  if (got.os_error != 0) {
    block.last_os_error = got.os_error;
    report_unit_failure(UnitAction::release, conditions::read_error, block);
  }
  if (got.count == 0) {
    block.input_exhausted = true;
    return false;
  }
  block.input_end += got.count;
  return true;
}

}  // namespace

InputRecord next_input_record(UnitBlock& block) {
  InputRecord record;
  // Counted from input_begin, not from the buffer's start, so it still holds after fill_buffer
  // moves the bytes or grows the buffer; `start` is worked out again on each pass.
  std::size_t scanned = 0;  // bytes after input_begin known to hold no LF
  for (;;) {
    const std::size_t unread = block.input_end - block.input_begin;
    const char* start = block.buffer + block.input_begin;
    if (const char* line_feed = find_line_feed(start + scanned, start + unread)) {
      record.data = start;
      record.length = record_length(start, line_feed);
      block.input_begin += static_cast<std::size_t>(line_feed - start) + 1;
      break;
    }
    scanned = unread;
    if (block.input_exhausted || !fill_buffer(block)) {
      if (unread == 0) {
        record.end_of_file = true;
        return record;
      }
      // The last line of the file needs no LF.
      record.data = block.buffer + block.input_begin;
      // A fill that finds the end adds no bytes, so `unread` is still right, but the bytes may
      // have moved and `start` can be stale.
      record.length = unread;
      block.input_begin = block.input_end;
      break;
    }
  }
  // Whatever follows the mark is dropped, and later calls keep returning end of file.
  if (is_end_of_file_mark(record.data, record.length)) {
    block.input_exhausted = true;
    block.input_begin = block.input_end;
    return InputRecord{true, nullptr, 0, nullptr};
  }
  record.readable_end = block.buffer + block.input_end;
  // The record's line number in the file, for callers that say where a value stands.
  ++block.record_count;
  return record;
}

TakenLines take_read_lines(UnitBlock& block, std::int32_t count, const char* last_start) {
  const char* const first_start = block.buffer + block.input_begin;
  const char* const line_feed = find_line_feed(last_start, block.buffer + block.input_end);  // whole lines
  TakenLines taken{last_start, record_length(last_start, line_feed), false};
  if (is_end_of_file_mark(taken.data, taken.length)) {
    taken = TakenLines{nullptr, 0, true};
    // The mark is not counted; if it was the only line, the block stays untouched.
    if (--count == 0) return taken;
    // With "a", "bc" and the mark at offsets 0, 2 and 5, this is offset 4: "bc" comes back,
    // input_begin becomes 5 and record_count grows by 2.
    const char* const previous_feed = last_start - 1;
    const char* const before = last_line_feed(first_start, previous_feed);
    taken.data = before != nullptr ? before + 1 : first_start;
    taken.length = record_length(taken.data, previous_feed);
    block.input_begin = static_cast<std::size_t>(last_start - block.buffer);
  } else {
    block.input_begin = static_cast<std::size_t>(line_feed + 1 - block.buffer);
  }
  block.record_count += count;
  return taken;
}

}  // namespace keldoran::records
