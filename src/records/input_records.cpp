#include "records/input_records.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/unit_failures.h"
#include "runtime/units.h"

namespace keldoran::records {

using namespace runtime;
namespace {

constexpr char end_of_file_mark = 26;  // Ctrl-Z

// The first line feed from p up to end, or nullptr. Most records are a few
// dozen characters (a mixed file's few values to a line) or a few hundred
// (model output's lines): compares of sixteen characters at a time find
// their line feed sooner than a call of memchr does, which takes only the
// last few characters.
const char* find_line_feed(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i line_feed = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, line_feed)));
    if (found != 0) return p + std::countr_zero(found);
  }
#endif
  return static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
}

// Moves the unread bytes to the front of the buffer, doubles it when it is
// full, and reads what fits. Returns false at the end of the file.
bool fill_buffer(UnitBlock& block) {
  if (block.input_begin > 0) {
    std::memmove(block.buffer, block.buffer + block.input_begin, block.input_end - block.input_begin);
    block.input_end -= block.input_begin;
    block.input_begin = 0;
  }
  if (block.input_end == block.capacity && !grow_record_buffer(block, block.capacity * 2)) {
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
  std::size_t scanned = 0;  // bytes after input_begin known to hold no LF
  for (;;) {
    const std::size_t unread = block.input_end - block.input_begin;
    const char* start = block.buffer + block.input_begin;
    if (const char* line_feed = find_line_feed(start + scanned, start + unread)) {
      record.data = start;
      record.length = static_cast<std::size_t>(line_feed - start);
      // A carriage return before the line feed is not part of the record.
      // Files mix CR LF and LF lines: taken off by arithmetic, not by a
      // branch that would guess wrong at every change.
      if (record.length > 0) record.length -= static_cast<std::size_t>(line_feed[-1] == '\r');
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
      record.length = unread;
      block.input_begin = block.input_end;
      break;
    }
  }
  if (record.length == 1 && record.data[0] == end_of_file_mark) {
    block.input_exhausted = true;
    block.input_begin = block.input_end;
    return InputRecord{true, nullptr, 0, nullptr};
  }
  record.readable_end = block.buffer + block.input_end;
  // The record's line number in the file, for callers that say where a value stands.
  ++block.record_count;
  return record;
}

}  // namespace keldoran::records
