// Text files of the program's own beside the tables (the budget table): a
// statement gathers whole lines, each ended as the platform ends text lines
// (LF, or CR LF on Windows), and hands them to the unit's file in writes of
// whole lines, one whenever text_write_chunk bytes or more are gathered and
// one for the rest when it ends: a file of many short lines costs a few
// system calls, not one per line. The tables' record rules hold: a unit
// opened read-only is condition 47 and nothing is written; a failed write is
// condition 38, after the file has been cut back to the last whole line that
// reached it; a file that held more is cut before the first write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/units.h"

namespace keldoran::records {

inline constexpr std::size_t text_write_chunk = 65536;

struct TextWriteState {
  runtime::UnitBlock* block = nullptr;
  const char* line_end = nullptr;  // the platform's
  std::size_t line_end_length = 0;
};

void begin_text_write(TextWriteState& state, std::int32_t unit);
// Adds one line: `length` characters of `text`, then the line end; writes
// what is gathered once it reaches text_write_chunk.
void add_text_line(TextWriteState& state, const char* text, std::size_t length);
// The same for a line built in place: line_room gives room for up to
// `capacity` characters in the unit's buffer, and end_built_line takes the
// first `length` of them as the next line.
char* line_room(TextWriteState& state, std::size_t capacity);
void end_built_line(TextWriteState& state, std::size_t length);
// The same for several lines built in place at once, each ended with the
// state's line_end and holding no other line feed: end_built_lines takes
// the first `length` characters of the room as those lines, written in the
// very chunks that one end_built_line per line would write.
void end_built_lines(TextWriteState& state, std::size_t length);
// Writes the gathered lines, if any, and releases the unit.
void end_text_write(TextWriteState& state);

}  // namespace keldoran::records
