#include "records/text_lines.h"

#include <cstring>

#include "platform/platform.h"
#include "records/internal/output_records.h"
#include "runtime/unit_connection.h"
#include "runtime/unit_failures.h"

namespace keldoran::records {

using namespace runtime;

void begin_text_write(TextWriteState& state, std::int32_t unit) {
  UnitBlock& block = acquire_unit(unit);
  if (block.read_only) report_unit_failure(UnitAction::release, conditions::write_read_only, block);
  state.block = &block;
  state.line_end = platform::text_line_end();
  state.line_end_length = std::strlen(state.line_end);
}

// The pointer holds only until the next call, as growing may move the buffer. Room for the line
// end is added to capacity.
char* line_room(TextWriteState& state, std::size_t capacity) {
  UnitBlock& block = *state.block;
  // The buffer keeps what it holds as it grows, by doubling.
  if (!grow_record_buffer(block, block.output_gathered + capacity + state.line_end_length)) {
    report_unit_failure(UnitAction::release, conditions::record_overflow, block);
  }
  return block.buffer + block.output_gathered;
}

// The length must not exceed the capacity asked of line_room.
void end_built_line(TextWriteState& state, std::size_t length) {
  UnitBlock& block = *state.block;
  std::memcpy(block.buffer + block.output_gathered + length, state.line_end, state.line_end_length);
  deliver_record(block, length + state.line_end_length, Delivery::gather);
  if (block.output_gathered >= text_write_chunk) write_gathered(block, 0);
}

void end_built_lines(TextWriteState& state, std::size_t length) {
  UnitBlock& block = *state.block;
  // What is gathered stays below a chunk after every line; a write is due at
  // the first line whose end reaches it, then the lines after it move to the
  // buffer's start and the search goes on from there.
  while (block.output_gathered + length >= text_write_chunk) {
    const char* lines = block.buffer + block.output_gathered;
    const std::size_t from = text_write_chunk - 1 - block.output_gathered;
    const char* feed = static_cast<const char*>(std::memchr(lines + from, '\n', length - from));
    const std::size_t through = static_cast<std::size_t>(feed - lines) + 1;
    deliver_record(block, through, Delivery::gather);
    write_gathered(block, length - through);
    length -= through;
  }
  deliver_record(block, length, Delivery::gather);
}

void add_text_line(TextWriteState& state, const char* text, std::size_t length) {
  std::memcpy(line_room(state, length), text, length);
  end_built_line(state, length);
}

void end_text_write(TextWriteState& state) {
  // Lines short of a full chunk are still in the buffer, so they are written before the unit is
  // released.
  write_gathered(*state.block, 0);
  release_unit(state.block->unit);
  state.block = nullptr;
}

}  // namespace keldoran::records
