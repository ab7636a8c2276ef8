// Cutting a unit's file into input records.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/units.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace keldoran::records {

using runtime::UnitBlock;

struct InputRecord {
  bool end_of_file = false;
  const char* data = nullptr;  // valid until the next record is taken from the unit
  std::size_t length = 0;
  // The bytes from data up to here were read from the file and may be looked
  // at: the record, its line end and what follows in the buffer. Valid as
  // long as data.
  const char* readable_end = nullptr;
};

// The first line feed from p up to end, or nullptr. Most records are a few
// dozen characters (a mixed file's few values to a line) or a few hundred
// (model output's lines): compares of sixteen characters at a time find
// their line feed sooner than a call of memchr does, which takes only the
// last few characters. Thirty-two are looked at per step, with one branch,
// while that many remain.
inline const char* find_line_feed(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i line_feed = _mm_set1_epi8('\n');
  for (; end - p >= 32; p += 32) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const std::uint32_t found = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(first, line_feed))) |
                                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(second, line_feed))) << 16;
    if (found != 0) return p + std::countr_zero(found);
  }
  for (; end - p >= 16; p += 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, line_feed)));
    if (found != 0) return p + std::countr_zero(found);
  }
#endif
  return static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
}

// The last line feed from begin up to end, or nullptr: where the whole
// lines among the bytes read end. Searched from the end, sixteen characters
// at a time; what follows it is the start of a line not yet read whole.
inline const char* last_line_feed(const char* begin, const char* end) {
#if defined(__SSE2__)
  const __m128i line_feed = _mm_set1_epi8('\n');
  for (; end - begin >= 16; end -= 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, line_feed)));
    if (found != 0) return end - 16 + (std::bit_width(found) - 1);
  }
#endif
  for (; end > begin; --end) {
    if (end[-1] == '\n') return end - 1;
  }
  return nullptr;
}

// The length of the record from start to its line feed: a carriage return
// just before the line feed is not part of it. Files mix CR LF and LF
// lines: taken off by arithmetic, not by a branch that would guess wrong
// at every change.
inline std::size_t record_length(const char* start, const char* line_feed) {
  std::size_t length = static_cast<std::size_t>(line_feed - start);
  if (length > 0) length -= static_cast<std::size_t>(line_feed[-1] == '\r');
  return length;
}

// A record of Ctrl-Z alone marks the end of the file.
inline bool is_end_of_file_mark(const char* data, std::size_t length) { return length == 1 && data[0] == 26; }

// The unit's next record: the bytes up to the next LF, without a CR just
// before it; the last line counts even without an LF. A record of a single
// Ctrl-Z ends the file. A failed read (39) or a record that cannot be held
// (22) is reported and ends the run.
InputRecord next_input_record(UnitBlock& block);

// What take_read_lines took: the last line taken, now the unit's current
// record (data null when no line was taken), and whether the end-of-file
// mark stopped it.
struct TakenLines {
  const char* data = nullptr;
  std::size_t length = 0;
  bool end_of_file_mark = false;
};

// Takes the unit's next `count` records at once (count >= 1), whole lines
// read already, the last of them starting at `last_start`: the unit's
// position and record count move on as `count` calls of next_input_record
// would move them, and the last line comes back. Where the last line is the
// end-of-file mark, only the lines before it are taken; the mark is left for
// next_input_record, which ends the file there. The lines before the last
// are never the mark: a scan through lines stops at the mark's character.
TakenLines take_read_lines(UnitBlock& block, std::int32_t count, const char* last_start);

}  // namespace keldoran::records
